// One pair of stored rings computed on the calling thread, as both engines deliver it.
#pragma once

#include "pares/resultado_par.hpp"
#include "state/estado.hpp"
#include "superposition/aviso_brent.hpp"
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

}  // namespace anillos
