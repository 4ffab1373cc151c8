// The pair order (0,1), (0,2), ..., (0,L-1), (1,2), ..., (L-2,L-1) of L molecules: the
// order of the result files, in which every engine hands its pairs on.
#pragma once

#include <cstdint>

namespace anillos {

// Pairs of L molecules.
inline std::int64_t pares_de(std::int64_t L) { return L * (L - 1) / 2; }

// The pair after (i, j).
inline void siguiente_par(int L, int* i, int* j) {
    if (++*j == L) {
        ++*i;
        *j = *i + 1;
    }
}

// The pair n places after (i, j), row by row.
inline void avanzar_pares(int L, std::int64_t n, int* i, int* j) {
    while (n > 0) {
        const std::int64_t en_fila = L - *j;
        if (n < en_fila) {
            *j += static_cast<int>(n);
            return;
        }
        n -= en_fila;
        ++*i;
        *j = *i + 1;
    }
}

// The pair (i, j) at position q of pair order: row i starts at i*(2L - i - 1)/2, found by
// bisection.
inline void par_de_posicion(std::int64_t q, std::int64_t L, int* i, int* j) {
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

}  // namespace anillos
