// The constant matrices of the candidate conditions: reversal D, mirror M and turn-over J.
#include "state/matrices.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "state/estado.hpp"
#include "support/estado_de_prueba.hpp"

using namespace anillos;

namespace {

struct CasoD {
    int n;
    // Row and column of each 1 expected in D; every other entry must be 0. Row r has its 1 in
    // column (n - r) mod n, so for n = 6 row 2 has it in column 4, and row 0 keeps column 0.
    std::vector<std::pair<int, int>> unos;
};

TEST(Matrices, ReversalMirrorAndTurnOver) {
    const CasoD casos[] = {
        {3, {{0, 0}, {1, 2}, {2, 1}}},
        {4, {{0, 0}, {1, 3}, {2, 2}, {3, 1}}},
        {6, {{0, 0}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
    };
    for (const CasoD& caso : casos) {
        const EstadoDePrueba estado(caso.n);
        for (int r = 0; r < caso.n; ++r)
            for (int c = 0; c < caso.n; ++c) {
                const bool uno = std::find(caso.unos.begin(), caso.unos.end(), std::make_pair(r, c)) != caso.unos.end();
                EXPECT_EQ(D[r * caso.n + c], uno ? 1.0f : 0.0f) << "N=" << caso.n << " (" << r << "," << c << ")";
            }
    }
    const float espejo[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    // Swaps x and y and negates z. Unlike the mirror, its determinant is +1, so it is a rotation.
    const float vuelta[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    for (int e = 0; e < 9; ++e) {
        EXPECT_EQ(M[e], espejo[e]);
        EXPECT_EQ(J[e], vuelta[e]);
    }
}

}  // namespace
