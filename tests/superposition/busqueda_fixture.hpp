// A working state ready for the superposition search: N set, D, M and J built, scratch blocks allocated.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "superposition/matrices.hpp"
#include "state/estado.hpp"

// Sets N, builds the reversal D, the mirror M and the turn-over J as the driver does,
// allocates the calling thread's search blocks and gives it all back afterwards.
class EstadoBusqueda : public ::testing::Test {
protected:
    // May be called again within a test to switch to another ring size.
    void preparar(int atomos) {
        liberar_bloques_busqueda();
        N = atomos;
        std::free(D);
        construir_matrices();
        reservar_bloques_busqueda();
    }

    void TearDown() override {
        liberar_bloques_busqueda();
        std::free(D);
        D = nullptr;
        S = nullptr;
        size_s = 0;
        N = 0;
        for (float& e : M) e = 0.0f;
        for (float& e : J) e = 0.0f;
        umin = vmin = amin = bmin = 0;
        dmin = gamma_min = 0.0f;
    }
};
