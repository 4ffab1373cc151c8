// Scale normalisation: divides a ring by its mean bond length, closing bond included, into its slot of If.
#include "geometry/escalar_molecula.hpp"

#include <cmath>
#include <cstddef>

#include "state/estado.hpp"

namespace anillos {

namespace {

using E = extendido;

// Squared length of the bond between atoms p and q, summed over x, y, z into a float:
// each difference rounded to double and squared in double, each partial sum rounded.
float cuadrado_enlace(const float* coords, int p, int q) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) {
        const double diferencia = static_cast<E>(coords[3 * p + j]) - coords[3 * q + j];
        const double cuadrado = diferencia * diferencia;
        s = static_cast<E>(s) + static_cast<E>(cuadrado);
    }
    return s;
}

}  // namespace

void escalar_molecula(const float* coords, int index) {
    // Perimeter as a float running sum, bonds 0-1, 1-2, ..., (N-2)-(N-1), then the closing bond (N-1)-0.
    float L = 0.0f;
    for (int i = 0; i < N - 1; ++i)
        L = static_cast<E>(L) + std::sqrt(static_cast<double>(cuadrado_enlace(coords, i, i + 1)));
    L = static_cast<E>(L) + std::sqrt(static_cast<double>(cuadrado_enlace(coords, 0, N - 1)));

    const float h = static_cast<E>(L) / N;

    float* ranura = ranura_molecula(index);
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < 3; ++j) ranura[3 * i + j] = static_cast<E>(coords[3 * i + j]) / h;
}

}  // namespace anillos
