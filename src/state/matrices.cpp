// The constant matrices of the candidate conditions: reversal D, mirror M, turn-over J.
#include "state/matrices.hpp"

#include <cstddef>

#include "state/estado.hpp"

namespace anillos {

void construir_matrices() {
    const std::size_t n = static_cast<std::size_t>(N);
    for (std::size_t e = 0; e < n * n; ++e) D[e] = 0.0f;
    // Row r picks atom N - r (row 0 keeps atom 0): the ring numbered the other way round.
    D[0] = 1.0f;
    for (std::size_t r = 1; r < n; ++r) D[(n - r) * n + r] = 1.0f;

    for (int e = 0; e < 9; ++e) M[e] = (e % 4 == 0) ? 1.0f : 0.0f;
    M[8] = -1.0f;  // (x, y, z) -> (x, y, -z): mirror through the mean plane

    for (float& e : J) e = 0.0f;
    J[3] = 1.0f;   // (x, y, z) -> (y, x, -z): half-turn about the in-plane line x = y
    J[1] = 1.0f;
    J[8] = -1.0f;
}

}  // namespace anillos
