// Blocks of consecutive pairs computed by the threads of one process, for the MPI engine.
//
// A thread claims `lote` pairs at a time under the lock, computes them outside it and
// counts them as finished under it again; a pair costs far more than the lock (tenths of a
// millisecond against tens of nanoseconds), so one lock serves every thread.
#include "engine/bloques_pares.hpp"

#include "state/estado.hpp"
#include "superposition/aviso_brent.hpp"
#include "superposition/distancia_d.hpp"

namespace {

constexpr std::int64_t lote = 2;

// The pair at position q of pair order, for L molecules: row i starts at i*(2L - i - 1)/2.
void par_de_posicion(std::int64_t q, std::int64_t L, int* i, int* j) {
    std::int64_t bajo = 0, alto = L - 2;
    while (bajo < alto) {
        const std::int64_t medio = (bajo + alto + 1) / 2;
        if (medio * (2 * L - medio - 1) / 2 <= q)
            bajo = medio;
        else
            alto = medio - 1;
    }
    *i = static_cast<int>(bajo);
    *j = static_cast<int>(q - bajo * (2 * L - bajo - 1) / 2 + bajo + 1);
}

}  // namespace

bool tomar_bloque(TallerPares* t, std::int64_t q0, std::int64_t n) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    for (BloquePares& b : t->bloques) {
        if (b.ocupado) continue;
        b.q0 = q0;
        b.n = n;
        b.reclamados = b.hechos = 0;
        if (b.resultados.size() < static_cast<std::size_t>(n)) b.resultados.resize(static_cast<std::size_t>(n));
        b.orden = t->tomados++;
        b.ocupado = true;
        return true;
    }
    return false;
}

int bloque_completo(TallerPares* t) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    int mas_antiguo = -1;
    for (int k = 0; k < bloques_por_proceso; ++k)
        if (t->bloques[k].ocupado && (mas_antiguo < 0 || t->bloques[k].orden < t->bloques[mas_antiguo].orden))
            mas_antiguo = k;
    if (mas_antiguo >= 0 && t->bloques[mas_antiguo].hechos == t->bloques[mas_antiguo].n) return mas_antiguo;
    return -1;
}

void soltar_bloque(TallerPares* t, int lugar) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    t->bloques[lugar].ocupado = false;
}

bool taller_vacio(TallerPares* t) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    for (const BloquePares& b : t->bloques)
        if (b.ocupado) return false;
    return true;
}

bool calcular_algunos_pares(TallerPares* t) {
    BloquePares* b = nullptr;
    std::int64_t desde = 0, hasta = 0;
    {
        std::lock_guard<std::mutex> guarda(t->cerrojo);
        for (BloquePares& c : t->bloques)
            if (c.ocupado && c.reclamados < c.n && (b == nullptr || c.orden < b->orden)) b = &c;
        if (b == nullptr) return false;
        desde = b->reclamados;
        hasta = desde + lote < b->n ? desde + lote : b->n;
        b->reclamados = hasta;
    }
    // The block cannot be freed or refilled before its last pair is counted as finished.
    int i, j;
    par_de_posicion(b->q0 + desde, t->L, &i, &j);
    int avisos = 0;
    int* const avisos_antes = avisos_diferidos;
    avisos_diferidos = &avisos;
    for (std::int64_t q = desde; q < hasta; ++q) {
        avisos = 0;
        ResultadoPar& r = b->resultados[static_cast<std::size_t>(q)];
        r.d = distancia_d(ranura_molecula(i), ranura_molecula(j));
        r.gamma = gamma_min;
        r.u = umin;
        r.v = vmin;
        r.a = amin;
        r.b = bmin;
        r.avisos = avisos;
        if (++j == t->L) {
            ++i;
            j = i + 1;
        }
    }
    avisos_diferidos = avisos_antes;
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    b->hechos += hasta - desde;
    return true;
}
