// The pair order (0,1), (0,2), ..., (L-2, L-1): which pair stands at a given position.
#pragma once

#include <cstdint>

// The pair (i, j) at position q of pair order, for L molecules: row i starts at
// i*(2L - i - 1)/2, found by bisection.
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
