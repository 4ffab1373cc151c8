// A working state ready for the superposition search: N set, D, M and J built, scratch blocks reserved.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/estado_de_prueba.hpp"

using namespace anillos;

// The working state of a run with rings of `atomos` atoms, reserved by preparar and
// released after the test.
class EstadoBusqueda : public ::testing::Test {
protected:
    // May be called again within a test to switch to another ring size.
    void preparar(int atomos) {
        estado.reset();
        estado = std::make_unique<EstadoDePrueba>(atomos);
    }

    void TearDown() override { estado.reset(); }

    std::unique_ptr<EstadoDePrueba> estado;
};
