// One pair's result as a pair engine leaves it, and the best-match record it sets.
#pragma once

#include "superposition/busqueda_angulo.hpp"

namespace anillos {

// What one pair leaves: its distance, the best-match record after it and the number of
// minimiser messages its searches raised.
struct ResultadoPar {
    float d;
    float gamma;
    int u, v, a, b;
    int avisos;
};

// Whether the pair's searches found a condition below the search's starting distance, so
// that the pair sets the best-match record rather than showing the previous pair's.
inline bool fija_registro(const ResultadoPar& par) { return par.d < distancia_inicial; }

// The record after `par`, as a one-thread run carries it from pair to pair: a pair that
// found no candidate leaves the previous pair's condition and angle.
inline void anotar_registro(const ResultadoPar& par, ResultadoPar* registro) {
    if (fija_registro(par)) *registro = par;
}

}  // namespace anillos
