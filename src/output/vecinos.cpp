// The K nearest rings of every ring, kept in an L x K table while the pairs go by.
#include "output/vecinos.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

namespace anillos {

namespace {

// Whether (d1, i1) comes before (d2, i2): by distance, NaN last, then by ring number.
inline bool antes(float d1, std::int32_t i1, float d2, std::int32_t i2) {
    const bool nan1 = std::isnan(d1), nan2 = std::isnan(d2);
    if (nan1 != nan2) return nan2;
    if (!nan1 && d1 != d2) return d1 < d2;
    return i1 < i2;
}

}  // namespace

void iniciar_vecinos(std::int64_t L, int K, std::int32_t* indices, float* distancias) {
    const std::int64_t n = L * K;
    for (std::int64_t q = 0; q < n; ++q) {
        indices[q] = -1;
        distancias[q] = std::numeric_limits<float>::quiet_NaN();
    }
}

void ofrecer_vecino(int K, std::int32_t* indices_fila, float* distancias_fila, std::int32_t otro, float d) {
    int p = K - 1;
    // Most offers lose to the row's last place.
    if (indices_fila[p] >= 0 && !antes(d, otro, distancias_fila[p], indices_fila[p])) return;
    while (p > 0 && (indices_fila[p - 1] < 0 || antes(d, otro, distancias_fila[p - 1], indices_fila[p - 1]))) {
        indices_fila[p] = indices_fila[p - 1];
        distancias_fila[p] = distancias_fila[p - 1];
        --p;
    }
    indices_fila[p] = otro;
    distancias_fila[p] = d;
}

void anotar_par_vecinos(int K, std::int32_t* indices, float* distancias, std::int32_t i, std::int32_t j, float d) {
    const std::ptrdiff_t fila_i = static_cast<std::ptrdiff_t>(i) * K, fila_j = static_cast<std::ptrdiff_t>(j) * K;
    ofrecer_vecino(K, indices + fila_i, distancias + fila_i, j, d);
    ofrecer_vecino(K, indices + fila_j, distancias + fila_j, i, d);
}

void vecinos_de_condensada(std::int64_t L, int K, const float* condensada, std::int32_t* indices, float* distancias) {
    iniciar_vecinos(L, K, indices, distancias);
    std::int64_t q = 0;
    for (std::int64_t i = 0; i < L; ++i)
        for (std::int64_t j = i + 1; j < L; ++j)
            anotar_par_vecinos(K, indices, distancias, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                               condensada[q++]);
}

}  // namespace anillos
