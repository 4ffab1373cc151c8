// A working state ready for the superposition search: N set, D, M and J built, scratch blocks allocated.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "state/estado.hpp"

// Sets N, fills the reversal D (a 1 where row + column is a multiple of N), the
// mirror M = diag(1, 1, -1) and the turn-over J with rows (0,1,0), (1,0,0), (0,0,-1),
// allocates the calling thread's search blocks and gives it all back afterwards.
class EstadoBusqueda : public ::testing::Test {
protected:
    // May be called again within a test to switch to another ring size.
    void preparar(int atomos) {
        liberar_bloques_busqueda();
        N = atomos;
        matriz_D.assign(static_cast<std::size_t>(N) * N, 0.0f);
        matriz_D[0] = 1.0f;
        for (int i = 1; i < N; ++i) matriz_D[(N - i) * N + i] = 1.0f;
        D = matriz_D.data();
        for (int e = 0; e < 9; ++e) M[e] = (e % 4 == 0) ? 1.0f : 0.0f;
        M[8] = -1.0f;
        for (float& e : J) e = 0.0f;
        J[3] = 1.0f;
        J[1] = 1.0f;
        J[8] = -1.0f;
        reservar_bloques_busqueda();
    }

    void TearDown() override {
        liberar_bloques_busqueda();
        D = nullptr;
        S = nullptr;
        size_s = 0;
        N = 0;
        for (float& e : M) e = 0.0f;
        for (float& e : J) e = 0.0f;
        umin = vmin = amin = bmin = 0;
        dmin = gamma_min = 0.0f;
    }

    std::vector<float> matriz_D;
};
