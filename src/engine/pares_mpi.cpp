// Every pair of stored rings, computed and formatted by all the ranks of an MPI job, each on
// its threads, and delivered as text in pair order on rank 0.
//
// Rank 0 deals blocks of consecutive pairs; each rank holds at most bloques_por_proceso of
// them, and a finished block sent back is the request for the next. Rows get shorter along
// the run and nodes differ in speed, so blocks are dealt on demand, shrinking towards the
// end (a quarter of what is left per rank, within limits scaled by the rank's threads).
// A block travels as its results and its entries' text (empaquetar_bloque), so rank 0
// only appends bytes but for the first pairs of a block, which show an earlier block's record.
// Rank 0 keeps the blocks that arrive ahead of the delivery point until their turn and deals
// no pair more than `ventana` pairs ahead of it, so its memory stays bounded. Only the main
// thread of a process calls MPI; it also computes between its messages.
#include "engine/pares_mpi.hpp"

#include <mpi.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <thread>
#include <vector>

#include "engine/bloques_pares.hpp"
#include "engine/equipo.hpp"
#include "engine/trabajo_mpi.hpp"
#include "pares/orden_pares.hpp"
#include "process/senales.hpp"
#include "state/estado.hpp"

namespace anillos {

namespace {

constexpr int etiqueta_bloque = 1;      // rank 0 -> rank: {q0, n}; n = 0 when no block is left
constexpr int etiqueta_resultados = 2;  // rank -> rank 0: its oldest block, formatted

// Pairs per thread of a block, at least and at most.
constexpr std::int64_t pares_por_hilo_min = 16;
constexpr std::int64_t pares_por_hilo_max = 512;

void esperar_un_poco() { std::this_thread::sleep_for(std::chrono::microseconds(50)); }

// Every thread but the main one: computes pairs until the taller is closed.
void calcular_hasta_el_fin(TallerPares* t) {
    while (!t->terminado.load(std::memory_order_acquire))
        if (!calcular_algunos_pares(t)) esperar_un_poco();
}

// A team of threads on one taller: the main thread runs `principal` (MPI and delivery
// between its own pairs) and closes the taller when it returns; the others compute. The
// first failure of any thread closes the taller too, so that `principal` sees it closed
// and ends, and is raised again after the team.
template <typename Principal>
void en_taller(TallerPares* t, Principal principal) {
    const auto cerrar = [t] { t->terminado.store(true, std::memory_order_release); };
    en_equipo(
        [&](int hilo) {
            if (hilo != 0) return calcular_hasta_el_fin(t);
            principal();
            cerrar();
        },
        cerrar);
}

// Whether a thread of the taller failed while `principal` runs.
bool cerrado(const TallerPares& t) { return t.terminado.load(std::memory_order_acquire); }

struct Reparto {
    std::int64_t total = 0, siguiente = 0, entregados = 0, ventana = 0;
    int i = 0, j = 1;  // the pair at the delivery point
    int procesos = 1;
    std::vector<std::deque<std::int64_t>> asignados;     // per rank: the q0 of its blocks, oldest first
    std::vector<bool> sin_mas;                           // rank already told that no block is left
    std::map<std::int64_t, std::vector<char>> llegados;  // q0 -> the block's message, ahead of delivery
    std::vector<ResultadoPar> resultados;                // room for reading one block
};

std::int64_t tamano_bloque(const Reparto& r, int rango) {
    const std::int64_t hilos = hilos_por_proceso[static_cast<std::size_t>(rango)];
    std::int64_t n = (r.total - r.siguiente) / (4 * r.procesos);
    if (n < pares_por_hilo_min * hilos) n = pares_por_hilo_min * hilos;
    if (n > pares_por_hilo_max * hilos) n = pares_por_hilo_max * hilos;
    if (n > r.total - r.siguiente) n = r.total - r.siguiente;
    return n;
}

// The next block for `rango`, or 0 when the window is full or nothing is left.
std::int64_t siguiente_bloque(Reparto* r, int rango) {
    if (r->siguiente >= r->total) return 0;
    const std::int64_t n = tamano_bloque(*r, rango);
    if (r->siguiente + n > r->entregados + r->ventana) return 0;
    return n;
}

void repartir(Reparto* r, TallerPares* propio) {
    for (int rango = 1; rango < r->procesos; ++rango) {
        std::deque<std::int64_t>& suyos = r->asignados[static_cast<std::size_t>(rango)];
        while (!r->sin_mas[static_cast<std::size_t>(rango)] && suyos.size() < bloques_por_proceso) {
            std::int64_t mensaje[2] = {r->siguiente, 0};
            if (r->siguiente >= r->total) {
                MPI_Send(mensaje, 2, MPI_INT64_T, rango, etiqueta_bloque, MPI_COMM_WORLD);
                r->sin_mas[static_cast<std::size_t>(rango)] = true;
                break;
            }
            mensaje[1] = siguiente_bloque(r, rango);
            if (mensaje[1] == 0) return;  // the window is full: wait for the delivery to move on
            MPI_Send(mensaje, 2, MPI_INT64_T, rango, etiqueta_bloque, MPI_COMM_WORLD);
            suyos.push_back(r->siguiente);
            r->siguiente += mensaje[1];
        }
    }
    for (;;) {
        const std::int64_t n = siguiente_bloque(r, 0);
        if (n == 0 || !tomar_bloque(propio, r->siguiente, n)) break;
        r->siguiente += n;
    }
}

// Results sent by the other ranks, and the blocks of rank 0 itself that are complete.
void recoger(Reparto* r, TallerPares* propio) {
    int hay = 0;
    MPI_Status estado;
    MPI_Iprobe(MPI_ANY_SOURCE, etiqueta_resultados, MPI_COMM_WORLD, &hay, &estado);
    while (hay) {
        const int rango = estado.MPI_SOURCE;
        std::deque<std::int64_t>& suyos = r->asignados[static_cast<std::size_t>(rango)];
        const std::int64_t q0 = suyos.front();
        suyos.pop_front();
        int bytes = 0;
        MPI_Get_count(&estado, MPI_BYTE, &bytes);
        std::vector<char>& destino = r->llegados[q0];
        destino.resize(static_cast<std::size_t>(bytes));
        MPI_Recv(destino.data(), bytes, MPI_BYTE, rango, etiqueta_resultados, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        MPI_Iprobe(MPI_ANY_SOURCE, etiqueta_resultados, MPI_COMM_WORLD, &hay, &estado);
    }
    int lugar;
    while ((lugar = bloque_completo(propio)) >= 0) {
        empaquetar_bloque(propio, lugar, &r->llegados[propio->bloques[lugar].q0]);
        soltar_bloque(propio, lugar);
    }
}

// Delivers every block whose turn has come; false when `entregar` asked to stop.
bool entregar_llegados(Reparto* r, int L, EntregaBloque entregar, void* contexto) {
    while (!r->llegados.empty() && r->llegados.begin()->first == r->entregados) {
        const BloquePares b = leer_bloque(r->llegados.begin()->second, r->i, r->j, &r->resultados);
        if (!entregar(contexto, b)) return false;
        avanzar_pares(L, b.n, &r->i, &r->j);
        r->entregados += b.n;
        r->llegados.erase(r->llegados.begin());
    }
    return true;
}

}  // namespace

bool calcular_pares_mpi(int L, EntregaBloque entregar, void* contexto) {
    enviar_datos_mpi();
    fase_mpi = FaseMpi::calculando;

    Reparto r;
    r.total = pares_de(L);
    // A run that goes on from a checkpoint deals and delivers from its pair on.
    r.siguiente = r.entregados = primer_par < r.total ? primer_par : r.total;
    if (r.entregados < r.total) par_de_posicion(r.entregados, L, &r.i, &r.j);
    r.procesos = procesos_mpi();
    r.asignados.resize(static_cast<std::size_t>(r.procesos));
    r.sin_mas.assign(static_cast<std::size_t>(r.procesos), false);
    std::int64_t hilos = 0;
    for (int h : hilos_por_proceso) hilos += h;
    // Room for every block in flight twice over: 3072 pairs, under 0.4 MB of text, per thread
    // of the job.
    r.ventana = 2 * bloques_por_proceso * pares_por_hilo_max * hilos;

    TallerPares propio;
    propio.L = L;
    bool completo = true;
    en_taller(&propio, [&] {
        for (;;) {
            recoger(&r, &propio);
            if (!entregar_llegados(&r, L, entregar, contexto)) {
                completo = false;
                return;
            }
            // A stop asked for while the next block is late (its rank may be gone): the writer
            // hears of it between blocks all the same.
            if (parada_pedida() != 0 && !entregar(contexto, BloquePares{r.i, r.j, 0})) {
                completo = false;
                return;
            }
            if (r.entregados == r.total || cerrado(propio)) break;
            repartir(&r, &propio);
            if (!calcular_algunos_pares(&propio)) esperar_un_poco();
        }
        // Every rank still waiting learns that no block is left.
        for (int rango = 1; rango < r.procesos; ++rango)
            if (!r.sin_mas[static_cast<std::size_t>(rango)]) {
                std::int64_t fin[2] = {r.total, 0};
                MPI_Send(fin, 2, MPI_INT64_T, rango, etiqueta_bloque, MPI_COMM_WORLD);
            }
    });
    if (completo) fase_mpi = FaseMpi::despues_del_calculo;
    return completo;
}

void trabajar_pares_mpi(int L) {
    TallerPares taller;
    taller.L = L;
    std::vector<char> mensaje;
    en_taller(&taller, [&] {
        bool sin_mas = false;
        while (!cerrado(taller)) {
            int hay = 0;
            MPI_Iprobe(0, etiqueta_bloque, MPI_COMM_WORLD, &hay, MPI_STATUS_IGNORE);
            while (hay) {
                std::int64_t mensaje[2];
                MPI_Recv(mensaje, 2, MPI_INT64_T, 0, etiqueta_bloque, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
                if (mensaje[1] == 0)
                    sin_mas = true;
                else
                    tomar_bloque(&taller, mensaje[0], mensaje[1]);  // rank 0 never deals more than fit
                MPI_Iprobe(0, etiqueta_bloque, MPI_COMM_WORLD, &hay, MPI_STATUS_IGNORE);
            }
            int lugar;
            while ((lugar = bloque_completo(&taller)) >= 0) {
                empaquetar_bloque(&taller, lugar, &mensaje);
                soltar_bloque(&taller, lugar);
                MPI_Send(mensaje.data(), static_cast<int>(mensaje.size()), MPI_BYTE, 0, etiqueta_resultados,
                         MPI_COMM_WORLD);
            }
            if (sin_mas && taller_vacio(&taller)) break;
            if (!calcular_algunos_pares(&taller)) esperar_un_poco();
        }
    });
}

}  // namespace anillos
