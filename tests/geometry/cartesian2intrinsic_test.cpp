// The intrinsic ring frame: regular rings land on a fixed pattern, the normal follows the numbering,
// the frame ignores translation and rotation and a mirror image negates the third coordinate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/cartesian2intrinsic.hpp"
#include "geometry/centro_geometrico.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

class Cartesian2Intrinsic : public BloquesGeometria {
protected:
    // Centres a copy of the ring and returns its intrinsic coordinates.
    std::vector<float> intrinsecas(const std::vector<float>& atomos, int indice = 0) {
        std::copy(atomos.begin(), atomos.end(), cartesian);
        centro_geometrico(cartesian);
        cartesian2intrinsic(cartesian, indice);
        return std::vector<float>(intrinsic, intrinsic + 3 * N);
    }

    void esperar_cerca(const std::vector<float>& obtenido, const std::vector<float>& esperado, double tolerancia,
                       const std::string& caso) {
        ASSERT_EQ(obtenido.size(), esperado.size());
        for (std::size_t e = 0; e < esperado.size(); ++e)
            EXPECT_NEAR(obtenido[e], esperado[e], tolerancia) << caso << ", atomo " << e / 3 << " coordenada " << e % 3;
    }
};

// Where the intrinsic frame puts a ring of n atoms at radius rho from the normal, with
// displacements z[i] from the mean plane: atom i at (rho sin(360 i/n), rho cos(360 i/n), z[i]).
std::vector<float> patron(int n, double rho, const std::vector<double>& z = {0.0}) {
    std::vector<float> r(3 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        r[3 * i] = static_cast<float>(rho * std::sin(2 * std::numbers::pi * i / n));
        r[3 * i + 1] = static_cast<float>(rho * std::cos(2 * std::numbers::pi * i / n));
        r[3 * i + 2] = static_cast<float>(z[i % z.size()]);
    }
    return r;
}

const Movimiento movimientos[] = {
    sin_mover(),
    rotacion(0, 0, 1, 73, 12.5, -7.25, 3),
    rotacion(1, 2, -0.5, 131, -4, 0.5, 20),
    rotacion(-3, 1, 1, 250, 0.125, 9, -6),
};

TEST_F(Cartesian2Intrinsic, RegularHexagonAlwaysLandsInTheSamePlace) {
    // Whatever its place, its orientation, its first atom and its direction of numbering.
    preparar(6);
    const std::vector<float> esperado = patron(6, 1.5);
    EXPECT_EQ(esperado[1], 1.5f);
    EXPECT_NEAR(esperado[3], 1.29904, 5e-6);
    EXPECT_NEAR(esperado[4], 0.75, 5e-6);
    const std::vector<float> hexagono = anillo(6, 1.5);
    for (std::size_t m = 0; m < std::size(movimientos); ++m)
        for (int primero = 0; primero < 6; ++primero)
            for (int sentido : {1, -1})
                esperar_cerca(intrinsecas(renumerar(mover(hexagono, movimientos[m]), primero, sentido)), esperado, 1e-5,
                              "movimiento " + std::to_string(m) + ", primero " + std::to_string(primero) +
                                  ", sentido " + std::to_string(sentido));
}

TEST_F(Cartesian2Intrinsic, NormalFollowsTheDirectionOfNumbering) {
    // A chair with heights +-0.25. Numbered counter-clockwise seen from +z its normal is
    // -z, so the third coordinates are the heights negated; numbered clockwise, n = +z.
    // A mirror image keeps the first two coordinates and negates the third.
    preparar(6);
    struct Caso {
        const char* nombre;
        int sentido;
        bool espejo;
        double signo;
    };
    const Caso casos[] = {
        {"antihorario", 1, false, -1},
        {"horario", -1, false, 1},
        {"antihorario reflejado", 1, true, 1},
        {"horario reflejado", -1, true, -1},
    };
    for (const Caso& c : casos) {
        const std::vector<float> esperado = patron(6, 1.5, {0.25 * c.signo, -0.25 * c.signo});
        std::vector<float> silla = anillo(6, 1.5, {0.25, -0.25}, c.sentido);
        if (c.espejo) silla = mover(silla, reflexion(0.3, -1, 0.7));
        for (std::size_t m = 0; m < std::size(movimientos); ++m)
            esperar_cerca(intrinsecas(mover(silla, movimientos[m])), esperado, 1e-5,
                          std::string(c.nombre) + ", movimiento " + std::to_string(m));
    }
}

TEST_F(Cartesian2Intrinsic, IrregularRingDependsNeitherOnPositionNorOnIndex) {
    // Seven atoms with no symmetry that could hide a wrong component of the frame.
    preparar(7);
    const std::vector<float> anillo7 = {1.52f, 0.11f, 0.31f,  0.83f,  1.34f,  -0.22f, -0.61f, 1.45f, 0.18f,
                                        -1.49f, 0.27f, -0.35f, -1.12f, -1.03f, 0.41f,  0.24f,  -1.61f, -0.12f,
                                        1.37f,  -0.94f, -0.2f};
    const std::vector<float> base = intrinsecas(anillo7);
    // The frame is orthonormal: every interatomic distance survives.
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b) {
            double antes = 0, despues = 0;
            for (int q = 0; q < 3; ++q) {
                antes += std::pow(double(anillo7[3 * a + q]) - anillo7[3 * b + q], 2);
                despues += std::pow(double(base[3 * a + q]) - base[3 * b + q], 2);
            }
            EXPECT_NEAR(std::sqrt(despues), std::sqrt(antes), 1e-5) << "atomos " << a << " y " << b;
        }
    for (std::size_t m = 1; m < std::size(movimientos); ++m)
        esperar_cerca(intrinsecas(mover(anillo7, movimientos[m])), base, 2e-5, "movimiento " + std::to_string(m));

    std::vector<float> imagen = base;
    for (int a = 0; a < 7; ++a) imagen[3 * a + 2] = -imagen[3 * a + 2];
    esperar_cerca(intrinsecas(mover(anillo7, reflexion(1, 0.4, -2))), imagen, 2e-5, "reflejado");

    const std::vector<float> otro_indice = intrinsecas(anillo7, 5);
    EXPECT_EQ(std::memcmp(otro_indice.data(), base.data(), base.size() * sizeof(float)), 0);
}

TEST_F(Cartesian2Intrinsic, PhasesUseThePiBelowPi) {
    // Square (1,0,0), (0,1,0), (-1,0,0), (0,-1,0): with the float pi, sin(2 pi * 2/4) is
    // 1.5e-7 instead of 0, which tilts the first axis by -7.5497901e-8 in x.
    preparar(4);
    const std::vector<float> cuadrado = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
    const float t = 7.5497901e-8f;
    const std::vector<float> esperado = {-t, 1, 0, 1, t, 0, t, -1, 0, -1, -t, 0};
    EXPECT_EQ(intrinsecas(cuadrado), esperado);
}

}  // namespace
