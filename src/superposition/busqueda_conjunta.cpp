// The angle searches of one pair side by side: each step evaluates every running search at once.
#include "superposition/busqueda_conjunta.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "state/estado.hpp"
#include "superposition/aviso_brent.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/brent_reanudable.hpp"
#include "superposition/busqueda_angulo.hpp"
#include "superposition/busqueda_escalar.hpp"
#include "superposition/cambio.hpp"
#include "superposition/carriles.hpp"
#include "superposition/distancia_d.hpp"
#include "superposition/giro.hpp"
#include "superposition/margenes_carriles.hpp"
#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

static_assert(tolerancia_angulo >= tolerancia_minima_brent, "the Brent lanes' short step is exact only down to it");

constexpr int ancho_maximo = 16;  // columns are padded to a multiple of it (the widest Brent lanes')

// The most searches run at once: enough to keep the lanes full, few enough that their
// candidates and states (about 190 bytes a search) stay in the first-level cache.
constexpr int columnas_en_vuelo = 256;

// The search state of this thread, grown to the largest pair seen.
struct Conjunto {
    std::vector<float> brent;  // the state of the running searches, column p as columnas
    std::vector<std::int32_t> iteracion;
    std::vector<unsigned char> desenlaces;
    std::vector<float> menor, angulo;  // each condition's result: least value and its abscissa
    std::vector<float> reflejado;      // one of a pair's eight (v, a, b) blocks
    std::vector<double> bloques;       // those eight widened as cargar_par reads them
    std::vector<const double*> origenes;  // per condition, its candidate in `bloques`
    std::vector<float> candidato;      // one column's candidate, for the x87 path
    std::vector<double> columnas;      // the candidates of the running searches, in lanes
    std::vector<int> condicion;        // the search in column p: pair q's condition c as q*condiciones + c
    std::vector<float> valores;
    std::vector<unsigned char> dudosos;
    std::vector<double> primero;
    std::vector<int> avisos;     // per pair, the searches that reached the iteration limit
    std::vector<int> inicios;    // per start position, its start atom u
    std::vector<int> acabadas;   // the columns whose search ended in the last step, in order
    int condiciones = 0;         // per pair
    CuentaCarriles cuenta{0, 0, 0, 0};
};

thread_local Conjunto conjunto;

// Finite, and every nonzero coordinate within the range of the kernels' error bounds.
bool apto_para_carriles(const float* P) {
    for (int e = 0; e < 3 * N; ++e) {
        const double c = std::fabs(static_cast<double>(P[e]));
        if (!(c <= coordenada_maxima) || (c != 0.0 && c < coordenada_minima)) return false;
    }
    return true;
}

// Whether any of the eight flags from p on is set: most steps set none, and a word
// tells so at once.
bool alguno_de_ocho(const unsigned char* flags, std::size_t p) {
    std::uint64_t ocho;
    std::memcpy(&ocho, flags + p, sizeof ocho);
    return ocho != 0;
}

// Appends to `lista` the positions p0 + i, i < hasta <= 8, whose flag is set, in order, and
// returns the new end: the word's nonzero bytes as bits, taken lowest first (the
// branches of a byte loop would follow the flags, which no predictor can).
int* anotar_puestos(const unsigned char* flags, std::size_t p0, std::size_t hasta, int* lista) {
    std::uint64_t ocho;
    std::memcpy(&ocho, flags + p0, sizeof ocho);
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < hasta; ++i)
            if (flags[p0 + i] != 0) *lista++ = static_cast<int>(p0 + i);
        return lista;
    }
    constexpr std::uint64_t bajos = 0x7f7f7f7f7f7f7f7fULL, altos = 0x8080808080808080ULL;
    // A byte's high bit set when any of its bits is: its low seven added to 0x7f carry
    // into it, and never past it.
    std::uint64_t puestos = (((ocho & bajos) + bajos) | ocho) & altos;
    if (hasta < 8) puestos &= (std::uint64_t{1} << (8 * hasta)) - 1;
    for (; puestos != 0; puestos &= puestos - 1)
        *lista++ = static_cast<int>(p0 + static_cast<std::size_t>(std::countr_zero(puestos) >> 3));
    return lista;
}

// The lanes of one pair: the kernel of the objective (none on the x87 path), the Brent
// step, the one for eight searches or fewer (where sixteen lanes would be half padding),
// and the width of the kernel.
using PasosBrent = int (*)(ColumnasBrent, const float*, int, unsigned char*);
struct Motor {
    ObjetivoCarriles kernel = nullptr;
    PasosBrent pasos = pasos_brent_escalar;
    PasosBrent pasos_hasta_8 = pasos_brent_escalar;
    int ancho = 1;
};

Motor motor(Carriles carriles) {
    Motor m;
    if (carriles == Carriles::avx512)
        m.kernel = objetivo_carriles_avx512, m.pasos = pasos_brent_avx512, m.pasos_hasta_8 = pasos_brent_avx2, m.ancho = 8;
    if (carriles == Carriles::avx2)
        m.kernel = objetivo_carriles_avx2, m.pasos = m.pasos_hasta_8 = pasos_brent_avx2, m.ancho = 4;
    if (carriles == Carriles::sse2) m.kernel = objetivo_carriles_sse2, m.ancho = 2;
#if defined(__aarch64__)
    if (carriles == Carriles::sse2) m.pasos = m.pasos_hasta_8 = pasos_brent_neon;
#endif
    return m;
}

// Column `a` takes the candidate, the search state and the condition of column `de`.
void copiar_columna(Conjunto& cj, std::size_t columnas_fila, std::size_t a, std::size_t de) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    cj.condicion[a] = cj.condicion[de];
    double* const columnas = cj.columnas.data();
    for (std::size_t e = 0; e < bloque; ++e) columnas[e * columnas_fila + a] = columnas[e * columnas_fila + de];
    float* const filas = cj.brent.data();
    for (std::size_t k = 0; k < filas_brent; ++k) filas[k * columnas_fila + a] = filas[k * columnas_fila + de];
    cj.iteracion[a] = cj.iteracion[de];
}

// Pair q's conditions into columns base .. base + condiciones - 1, each with its candidate
// and a new search.
void cargar_par(Conjunto& cj, const ColumnasBrent& brent, const float* second, int q, std::size_t base) {
    const std::size_t n_atomos = static_cast<std::size_t>(N);
    const std::size_t bloque = 3 * n_atomos;
    const std::size_t columnas_fila = brent.columnas_fila;
    // The eight reversed, mirrored and turned-over blocks (the block is finite: the lanes
    // take no other), widened, each entry plus +0 and the rows twice over, so that start u
    // reads N rows in a row from row u on: the rows from atom u on as cambio's shift
    // product gives them, every row one exact term added to +0 (a -0 becomes +0, every
    // other value stays). With no shift and no factor the block is taken as it is, -0 kept.
    for (int vab = 0; vab < 8; ++vab) {
        const Condicion k = condicion(vab);
        cambio_finito(k.v, k.a, k.b, second, cj.reflejado.data());
        double* const t = cj.bloques.data() + 2 * bloque * static_cast<std::size_t>(vab);
        for (std::size_t e = 0; e < bloque; ++e) t[e] = t[bloque + e] = cj.reflejado[e] + 0.0f;
    }
    double* const tal_cual = cj.bloques.data() + 16 * bloque;
    for (std::size_t e = 0; e < bloque; ++e) tal_cual[e] = second[e];
    const int inicios = cj.condiciones / 8;
    const double** const origenes = cj.origenes.data();
    for (int s = 0; s < inicios; ++s) {
        const std::size_t u = static_cast<std::size_t>(cj.inicios[static_cast<std::size_t>(s)]);
        for (int vab = 0; vab < 8; ++vab) {
            const int c = 8 * s + vab;
            cj.condicion[base + static_cast<std::size_t>(c)] = q * cj.condiciones + c;
            origenes[c] = u == 0 && vab == 0 ? tal_cual : cj.bloques.data() + 2 * bloque * static_cast<std::size_t>(vab) + 3 * u;
        }
    }
    const std::size_t condiciones = static_cast<std::size_t>(cj.condiciones);
    for (std::size_t e = 0; e < bloque; ++e) {
        double* const destino = cj.columnas.data() + e * columnas_fila + base;
        for (std::size_t c = 0; c < condiciones; ++c) destino[c] = origenes[c][e];
    }
    // A new search in the first column, then its state along the rows.
    BusquedaBrent nueva;
    iniciar_brent(&nueva, angulo_abajo, angulo_inicio, angulo_arriba, tolerancia_angulo);
    guardar_columna_brent(brent, base, nueva);
    const std::size_t fin = base + static_cast<std::size_t>(cj.condiciones);
    for (std::size_t k = 0; k < filas_brent; ++k) {
        float* const fila = cj.brent.data() + k * columnas_fila;
        const float valor = fila[base];
        for (std::size_t p = base + 1; p < fin; ++p) fila[p] = valor;
    }
    const std::int32_t iteracion = cj.iteracion[base];
    for (std::size_t p = base + 1; p < fin; ++p) cj.iteracion[p] = iteracion;
}

// Readies this thread's state for the pairs (first, seconds[q]), q < pares, with room for
// `capacidad` searches at once; returns the searches' columns, none loaded yet.
ColumnasBrent preparar(Conjunto& cj, const float* first, int pares, int condiciones, int capacidad) {
    const int busquedas = pares * condiciones;
    const int columnas = (capacidad + ancho_maximo - 1) / ancho_maximo * ancho_maximo;
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const std::size_t columnas_fila = static_cast<std::size_t>(columnas);
    cj.brent.resize(filas_brent * columnas_fila);
    cj.iteracion.resize(columnas_fila);
    cj.desenlaces.resize(columnas_fila);
    cj.menor.resize(static_cast<std::size_t>(busquedas));
    cj.angulo.resize(static_cast<std::size_t>(busquedas));
    cj.avisos.assign(static_cast<std::size_t>(pares), 0);
    cj.condiciones = condiciones;
    cj.reflejado.resize(bloque);
    cj.bloques.resize(17 * bloque);
    cj.origenes.resize(static_cast<std::size_t>(condiciones));
    cj.candidato.resize(bloque);
    cj.columnas.resize(bloque * columnas_fila);
    cj.condicion.resize(columnas_fila);
    cj.valores.resize(columnas_fila);
    cj.dudosos.resize(columnas_fila);
    cj.acabadas.resize(columnas_fila);
    cj.primero.resize(bloque);
    for (std::size_t e = 0; e < bloque; ++e) cj.primero[e] = first[e];
    cj.inicios.resize(static_cast<std::size_t>(condiciones / 8));
    for (int s = 0; s < condiciones / 8; ++s) cj.inicios[static_cast<std::size_t>(s)] = condicion(8 * s).u;
    return {cj.brent.data(), columnas_fila, cj.iteracion.data(), tolerancia_angulo};
}

// One step of every running search (columns 0 .. activas-1): the objective at each
// search's u, in lanes and, where the kernel cannot vouch for it, on the x87 path; then the
// step, in lanes and, where they cannot vouch for it, the scalar step. Leaves in cj.desenlaces
// whether each search goes on.
void paso_conjunto(Conjunto& cj, const ColumnasBrent& brent, const Motor& m, int activas) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const std::size_t columnas_fila = brent.columnas_fila;
    const std::size_t n_activas = static_cast<std::size_t>(activas);
    // The angles wanted stand in the searches' row u: the kernels read them there.
    float* const abscisas = cj.brent.data() + fila_u * columnas_fila;
    const int n = (activas + m.ancho - 1) / m.ancho * m.ancho;
    if (m.kernel != nullptr)
        m.kernel(cj.primero.data(), cj.columnas.data(), static_cast<int>(columnas_fila), abscisas, cj.valores.data(),
                 cj.dudosos.data(), n, N);
    else
        for (int p = 0; p < n; ++p) cj.dudosos[static_cast<std::size_t>(p)] = 1;
    cj.cuenta.evaluaciones += activas;
    // Flags past the searches (up to the padded width, within the row) are looked at in
    // the words and passed over.
    for (std::size_t p0 = 0; p0 < n_activas; p0 += 8) {
        if (!alguno_de_ocho(cj.dudosos.data(), p0)) continue;
        for (std::size_t pp = p0; pp < p0 + 8 && pp < n_activas; ++pp) {
            if (cj.dudosos[pp] == 0) continue;
            // The candidate of this column, back to float exactly.
            for (std::size_t e = 0; e < bloque; ++e)
                cj.candidato[e] = static_cast<float>(cj.columnas[e * columnas_fila + pp]);
            cj.valores[pp] = desviacion_girada(p_If1, cj.candidato.data(), abscisas[pp]);
            ++cj.cuenta.recalculadas;
        }
    }
    const PasosBrent pasos = activas <= 8 ? m.pasos_hasta_8 : m.pasos;
    // The iteration limit's messages are counted here and handed to each pair afterwards:
    // a step raises one for each column it leaves paso_limite.
    int avisos = 0;
    int* const antes = avisos_diferidos;
    avisos_diferidos = &avisos;
    int dudosos = pasos(brent, cj.valores.data(), activas, cj.desenlaces.data());
    avisos_diferidos = antes;
    for (int p = 0; p < activas && avisos > 0; ++p)
        if (cj.desenlaces[static_cast<std::size_t>(p)] == paso_limite)
            ++cj.avisos[static_cast<std::size_t>(cj.condicion[static_cast<std::size_t>(p)] / cj.condiciones)], --avisos;
    if (pasos != pasos_brent_escalar) cj.cuenta.pasos += activas;
    for (std::size_t pp = 0; pp < n_activas && dudosos > 0; ++pp) {
        if (cj.desenlaces[pp] != paso_dudoso) continue;
        BusquedaBrent b = columna_brent(brent, pp);
        cj.desenlaces[pp] = plantear_brent(&b) ? paso_sigue : paso_termina;
        guardar_columna_brent(brent, pp, b);
        ++cj.cuenta.pasos_escalares;
        --dudosos;
    }
}

// The searches that ended in this step leave their result to their condition, and the
// running searches past the new end fill their columns (the order of the columns is
// immaterial: every column is computed on its own); returns how many still run.
int compactar(Conjunto& cj, std::size_t columnas_fila, int activas) {
    const std::size_t n_activas = static_cast<std::size_t>(activas);
    static_assert(paso_sigue == 0, "a search goes on where its flag is clear");
    int* const acabadas = cj.acabadas.data();
    int* fin = acabadas;
    for (std::size_t p0 = 0; p0 < n_activas; p0 += 8)
        fin = anotar_puestos(cj.desenlaces.data(), p0, n_activas - p0 < 8 ? n_activas - p0 : 8, fin);
    const std::size_t k = static_cast<std::size_t>(fin - acabadas);
    for (std::size_t t = 0; t < k; ++t) {
        const std::size_t pp = static_cast<std::size_t>(acabadas[t]);
        const std::size_t c = static_cast<std::size_t>(cj.condicion[pp]);
        cj.menor[c] = cj.brent[fila_fx * columnas_fila + pp];
        cj.angulo[c] = cj.brent[fila_x * columnas_fila + pp];
    }
    // The holes below the new end, in order, take the running columns at or past it, in order.
    const std::size_t quedan = n_activas - k;
    std::size_t de = quedan, saltar = 0;
    while (saltar < k && static_cast<std::size_t>(acabadas[saltar]) < quedan) ++saltar;
    for (std::size_t t = 0; t < k && static_cast<std::size_t>(acabadas[t]) < quedan; ++t) {
        while (saltar < k && static_cast<std::size_t>(acabadas[saltar]) == de) ++saltar, ++de;
        copiar_columna(cj, columnas_fila, static_cast<std::size_t>(acabadas[t]), de++);
    }
    return static_cast<int>(quedan);
}

// The searches of the pairs (first, seconds[q]) to the end, all in lanes. The pairs enter
// in order as their searches fit within `columnas_en_vuelo` (a pair's searches always
// fit), so that the lanes stay full until the last pair and the columns stay few enough
// to be near at hand.
void buscar(Conjunto& cj, const float* first, const float* const* seconds, int pares) {
    const int condiciones = condiciones_del_par();
    const int todas = pares * condiciones;
    const int capacidad = todas < columnas_en_vuelo ? todas : columnas_en_vuelo < condiciones ? condiciones : columnas_en_vuelo;
    p_If1 = first;
    const ColumnasBrent brent = preparar(cj, first, pares, condiciones, capacidad);
    const Motor m = motor(carriles_en_uso());
    const std::size_t columnas_fila = brent.columnas_fila;
    // The running searches occupy columns 0 .. activas-1; columns past them up to the
    // lanes' width are padding, stepped and never read back: a copy of column 0 until some
    // search has used them, the search that last ran there after.
    int activas = 0, cargados = 0;
    std::size_t usadas = 0;
    for (;;) {
        for (; cargados < pares && activas + condiciones <= capacidad; ++cargados, activas += condiciones)
            cargar_par(cj, brent, seconds[cargados], cargados, static_cast<std::size_t>(activas));
        if (activas == 0) break;
        const std::size_t n = static_cast<std::size_t>(activas);
        if (n > usadas) usadas = n;
        for (const std::size_t relleno = (n + ancho_maximo - 1) / ancho_maximo * ancho_maximo; usadas < relleno; ++usadas)
            copiar_columna(cj, columnas_fila, usadas, 0);
        paso_conjunto(cj, brent, m, activas);
        activas = compactar(cj, columnas_fila, activas);
    }
}

// Pair q's results into the record, in the order of the conditions, as the scalar loop
// leaves it; returns its distance.
float registrar(const Conjunto& cj, int q) {
    iniciar_registro();
    const std::size_t c0 = static_cast<std::size_t>(q) * static_cast<std::size_t>(cj.condiciones);
    for (int c = 0; c < cj.condiciones; ++c) {
        const std::size_t g = c0 + static_cast<std::size_t>(c);
        // anotar_condicion's own test, made here first: most conditions do not enter.
        if (dmin > cj.menor[g]) anotar_condicion(c, cj.menor[g], cj.angulo[g]);
    }
    return dmin;
}

}  // namespace

float distancia_d_conjunta(const float* first, const float* second) {
    if (!apto_para_carriles(first) || !apto_para_carriles(second)) return distancia_d_escalar(first, second);
    Conjunto& cj = conjunto;
    buscar(cj, first, &second, 1);
    for (int k = 0; k < cj.avisos[0]; ++k) avisar_iteraciones_brent();
    return registrar(cj, 0);
}

void distancias_d_conjuntas(const float* first, const float* const* seconds, int pares, EntregaPar entregar,
                            void* contexto) {
    bool aptos = carriles_en_uso() != Carriles::escalar && apto_para_carriles(first);
    for (int q = 0; q < pares && aptos; ++q) aptos = apto_para_carriles(seconds[q]);
    if (!aptos) {  // one pair after another, each on its own path
        for (int q = 0; q < pares; ++q) {
            int avisos = 0;
            int* const antes = avisos_diferidos;
            avisos_diferidos = &avisos;
            distancia_d(first, seconds[q]);
            avisos_diferidos = antes;
            entregar(contexto, q, avisos);
        }
        return;
    }
    Conjunto& cj = conjunto;
    buscar(cj, first, seconds, pares);
    for (int q = 0; q < pares; ++q) {
        registrar(cj, q);
        entregar(contexto, q, cj.avisos[static_cast<std::size_t>(q)]);
    }
}

CuentaCarriles cuenta_carriles() { return conjunto.cuenta; }

}  // namespace anillos
