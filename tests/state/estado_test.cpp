// The working state: its constants, its starting values and the layout of its blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "superposition/matrices.hpp"
#include "state/estado.hpp"

namespace {

TEST(Estado, PiEstaUnPasoPorDebajoDelFloatMasCercano) {
    std::uint32_t bits;
    std::memcpy(&bits, &pi, sizeof bits);
    EXPECT_EQ(bits, 0x40490FDAu);
    EXPECT_LT(static_cast<double>(pi), 3.14159265358979);
    EXPECT_EQ(long_max_nombre, 212);
}

TEST(Estado, ElRegistroDeCadaHiloEmpiezaACeros) {
    // A new thread sees its own best-match record and scratch before any pair.
    std::thread([] {
        EXPECT_EQ(umin, 0);
        EXPECT_EQ(vmin, 0);
        EXPECT_EQ(amin, 0);
        EXPECT_EQ(bmin, 0);
        EXPECT_EQ(dmin, 0.0f);
        EXPECT_EQ(gamma_min, 0.0f);
        EXPECT_EQ(If2cond, nullptr);
        EXPECT_EQ(p_If1, nullptr);
    }).join();
}

TEST(Estado, RanurasDeMoleculasYNombres) {
    // Slot k of If starts at element 3*N*k, slot k of nombres at byte 212*k.
    const int n = 6;
    float bloque[3 * n * 3];
    char nombres_[212 * 3];
    EXPECT_EQ(&bloque[3 * n * 2] - bloque, 6 * n);
    EXPECT_EQ(&nombres_[2 * long_max_nombre] - nombres_, 424);
}

struct CasoD {
    int n;
    std::vector<std::pair<int, int>> unos;
};

TEST(Matrices, InversionEspejoYVuelta) {
    const CasoD casos[] = {
        {3, {{0, 0}, {1, 2}, {2, 1}}},
        {4, {{0, 0}, {1, 3}, {2, 2}, {3, 1}}},
        {6, {{0, 0}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}},
    };
    const int N_antes = N;
    for (const CasoD& caso : casos) {
        N = caso.n;
        construir_matrices();
        for (int r = 0; r < caso.n; ++r)
            for (int c = 0; c < caso.n; ++c) {
                const bool uno = std::find(caso.unos.begin(), caso.unos.end(), std::make_pair(r, c)) != caso.unos.end();
                EXPECT_EQ(D[r * caso.n + c], uno ? 1.0f : 0.0f) << "N=" << caso.n << " (" << r << "," << c << ")";
            }
        std::free(D);
        D = nullptr;
    }
    N = N_antes;
    const float espejo[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
    const float vuelta[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    for (int e = 0; e < 9; ++e) {
        EXPECT_EQ(M[e], espejo[e]);
        EXPECT_EQ(J[e], vuelta[e]);
    }
}

}  // namespace
