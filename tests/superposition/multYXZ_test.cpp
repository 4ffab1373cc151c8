// The matrix product: rounding after every term, +0 for every zero, untouched or zeroed edges.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "superposition/multYXZ.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

struct ProductoFila {
    const char* caso;
    std::vector<float> X;  // 1 x n row
    std::vector<float> Z;  // n x 1 column
    float esperado;
};

TEST(MultYXZ, RunningSumIsRoundedToFloatAfterEveryTermInOrder) {
    const float x = 1.0f + std::ldexp(3.0f, -23);  // x*x = 1 + 6*2^-23 + 9*2^-46, not a float
    // 17173 * 62525 = 2^30 + 1, so p * q = 2^-24 + 2^-54: added to 1 it lies just above
    // the midpoint of two floats, by an amount that double precision would drop.
    const float p = std::ldexp(17173.0f, -14);
    const float q = std::ldexp(62525.0f, -40);
    const ProductoFila casos[] = {
        // 1 + 1e-9 rounds to 1 before -1 is added.
        {"small term lost in the middle", {1.0f, 1e-9f, -1.0f}, {1.0f, 1.0f, 1.0f}, 0.0f},
        // Same terms, the small one last: it survives.
        {"small term added last", {1.0f, -1.0f, 1e-9f}, {1.0f, 1.0f, 1.0f}, 1e-9f},
        // The exact product meets the sum before any rounding: the 9*2^-46 tail is kept
        // (a product rounded to float first would give exactly 6*2^-23).
        {"exact product", {-1.0f, x}, {1.0f, x}, std::ldexp(3.0f, -22) + std::ldexp(1.0f, -43)},
        // 1 + 2^-24 + 2^-54 rounds up to the float above 1; a sum rounded to double first
        // would land on the midpoint and round to even, back to 1.
        {"sum in extended precision", {1.0f, p}, {1.0f, q}, 1.0f + std::ldexp(1.0f, -23)},
    };
    for (const ProductoFila& c : casos) {
        float y = std::numeric_limits<float>::quiet_NaN();
        multYXZ(c.X.data(), c.Z.data(), &y, 1, static_cast<int>(c.X.size()), 1);
        EXPECT_EQ(bits(y), bits(c.esperado)) << c.caso << ": " << y;
    }
}

TEST(MultYXZ, SignedPermutationSelectsValuesExactlyAndZerosComeOutPositive) {
    // Two atoms as rows; the matrix sends (x, y, z) to (-z, x, y).
    const float X[6] = {1.25f, -0.0f, 3.0e-7f, -2.5f, -1.0e30f, 0.0f};
    const float Z[9] = {0.0f, 1.0f, 0.0f,
                        0.0f, 0.0f, 1.0f,
                        -1.0f, 0.0f, 0.0f};
    float Y[6];
    multYXZ(X, Z, Y, 2, 3, 3);
    // Bits compared: the selected -0 (element 2) and the +0 times -1 (element 3) are +0.
    const float esperado[6] = {-3.0e-7f, 1.25f, 0.0f, 0.0f, -2.5f, -1.0e30f};
    for (int e = 0; e < 6; ++e) EXPECT_EQ(bits(Y[e]), bits(esperado[e])) << "element " << e;
}

TEST(MultYXZ, IdentityReproducesTheBlock) {
    const float X[9] = {0.5f, -1.75f, 2.0e-5f, 1.0e-38f, 7.0f, -3.0f, 0.1f, 0.2f, 0.3f};
    const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float Y[9];
    multYXZ(X, I, Y, 3, 3, 3);
    for (int e = 0; e < 9; ++e) EXPECT_EQ(bits(Y[e]), bits(X[e])) << "element " << e;
}

TEST(MultYXZ, EmptyInnerDimensionGivesPositiveZeros) {
    const float X[1] = {5.0f};
    const float Z[1] = {7.0f};
    float Y[6];
    for (float& y : Y) y = -0.0f;
    multYXZ(X, Z, Y, 2, 0, 3);
    for (float y : Y) EXPECT_EQ(bits(y), 0u);
}

TEST(MultYXZ, NoRowsOrNoColumnsLeavesTheDestinationUntouched) {
    const float X[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int formas[][3] = {{0, 3, 3}, {3, 3, 0}, {-1, 3, 3}, {3, 3, -2}};
    for (const auto& f : formas) {
        float Y[9];
        for (float& y : Y) y = 42.0f;
        multYXZ(X, X, Y, f[0], f[1], f[2]);
        for (float y : Y) EXPECT_EQ(y, 42.0f) << f[0] << " x " << f[1] << " x " << f[2];
    }
}

}  // namespace
