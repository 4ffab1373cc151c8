// One pair of stored rings computed on the calling thread, as both engines deliver it.
#pragma once

#include "pares/resultado_par.hpp"
#include "state/estado.hpp"
#include "superposition/aviso_brent.hpp"
#include "superposition/busqueda_conjunta.hpp"
#include "superposition/distancia_d.hpp"

namespace anillos {

// Pair (i, j): its distance, the best-match record it leaves and the minimiser's messages
// its searches raised, counted instead of printed so that the writer prints them in their
// place. The calling thread's counter is given back however distancia_d ends.
inline ResultadoPar calcular_par(int i, int j) {
    struct Contar {
        int avisos = 0;
        int* const antes = avisos_diferidos;
        Contar() { avisos_diferidos = &avisos; }
        ~Contar() { avisos_diferidos = antes; }
        Contar(const Contar&) = delete;
        Contar& operator=(const Contar&) = delete;
    } contar;
    ResultadoPar r;
    r.d = distancia_d(ranura_molecula(i), ranura_molecula(j));
    r.gamma = gamma_min;
    r.u = umin;
    r.v = vmin;
    r.a = amin;
    r.b = bmin;
    r.avisos = contar.avisos;
    return r;
}

// The most pairs of one row computed together (and claimed by a thread at once): enough
// that the lockstep searches keep their lanes full until near the end of the batch.
constexpr int pares_juntos = 64;

// Pairs (i, j), (i, j + 1), ..., (i, j + k - 1), k <= pares_juntos, their searches side by
// side: into r[0 .. k-1] the same results as calcular_par gives for each in turn.
inline void calcular_fila(int i, int j, int k, ResultadoPar* r) {
    const float* segundos[pares_juntos];
    for (int t = 0; t < k; ++t) segundos[t] = ranura_molecula(j + t);
    distancias_d_conjuntas(
        ranura_molecula(i), segundos, k,
        [](void* contexto, int q, int avisos) {
            ResultadoPar& p = static_cast<ResultadoPar*>(contexto)[q];
            p.d = dmin;
            p.gamma = gamma_min;
            p.u = umin;
            p.v = vmin;
            p.a = amin;
            p.b = bmin;
            p.avisos = avisos;
        },
        r);
}

}  // namespace anillos
