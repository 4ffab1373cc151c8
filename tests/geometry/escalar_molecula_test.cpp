// Scale normalisation: rings in units of their mean bond length, closing bond included, each in its own slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "geometry/cartesian2intrinsic.hpp"
#include "geometry/centro_geometrico.hpp"
#include "geometry/escalar_molecula.hpp"
#include "geometry/fractian2cartesian.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

class EscalarMolecula : public BloquesGeometria {
protected:
    std::vector<float> ranura(int k) const {
        const float* p = ranura_molecula(k);
        return std::vector<float>(p, p + 3 * N);
    }

    // The whole chain for one record, into slot k: convert, centre, intrinsic frame, scale.
    std::vector<float> normalizar(const float* celda, const std::vector<float>& fraccionarias, int k = 0) {
        fractian2cartesian(celda, fraccionarias.data());
        centro_geometrico(cartesian);
        cartesian2intrinsic(cartesian, k);
        escalar_molecula(intrinsic, k);
        return ranura(k);
    }
};

TEST_F(EscalarMolecula, MeanLengthCountsTheClosingBondAndRoundsEverySum) {
    struct Caso {
        const char* nombre;
        std::vector<float> atomos;
        float h;
    };
    const float e24 = 16777216.0f;  // 2^24: adding 1 to it is lost in float
    const Caso casos[] = {
        // Bonds 1, 1, 1 and the closing bond 3: h = 6 / 4.
        {"cadena abierta", {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, 1.5f},
        // Bonds 2^24, four of 1, and about 2^24 to close: each 1 is lost in the float
        // perimeter, which ends at 2^25 (summed exactly it would be 2^25 + 4).
        {"sumas de float", {0, 0, 0, e24, 0, 0, e24, 1, 0, e24, 2, 0, e24, 3, 0, e24, 4, 0},
         static_cast<float>(33554432.0 / 6)},
    };
    for (const Caso& c : casos) {
        preparar(static_cast<int>(c.atomos.size() / 3));
        escalar_molecula(c.atomos.data(), 0);
        const std::vector<float> obtenido = ranura(0);
        for (std::size_t e = 0; e < c.atomos.size(); ++e)
            EXPECT_EQ(obtenido[e], static_cast<float>(static_cast<extendido>(c.atomos[e]) / c.h))
                << c.nombre << ", elemento " << e;
    }
}

TEST_F(EscalarMolecula, RegularHexagonGetsRadiusOne) {
    // The bond of a regular hexagon equals its circumradius.
    preparar(6);
    for (double rho : {0.01, 1.5, 1000.0}) {
        std::vector<float> hexagono(18);
        for (int i = 0; i < 6; ++i) {
            hexagono[3 * i] = static_cast<float>(rho * std::sin(std::numbers::pi / 3 * i));
            hexagono[3 * i + 1] = static_cast<float>(rho * std::cos(std::numbers::pi / 3 * i));
            hexagono[3 * i + 2] = 0.0f;
        }
        escalar_molecula(hexagono.data(), 0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(If[3 * i], std::sin(std::numbers::pi / 3 * i), 1e-6) << "rho " << rho << ", atomo " << i;
            EXPECT_NEAR(If[3 * i + 1], std::cos(std::numbers::pi / 3 * i), 1e-6) << "rho " << rho << ", atomo " << i;
            EXPECT_EQ(If[3 * i + 2], 0.0f);
        }
    }
}

TEST_F(EscalarMolecula, ChairInUnitsOfItsBond) {
    // Chair at radius 1.5 with heights +-0.25, put in a cubic cell of edge 10 as fractional
    // coordinates: bonds of sqrt(2.5), h = 1.58114.
    preparar(6);
    const float celda[6] = {10, 10, 10, 90, 90, 90};
    std::vector<float> fraccionarias = anillo(6, 1.5, {0.25, -0.25});
    for (float& f : fraccionarias) f = f / 10 + 0.5f;
    const std::vector<float> silla = normalizar(celda, fraccionarias);
    EXPECT_NEAR(1.5 / silla[1], 1.58114, 5e-6);
    EXPECT_NEAR(silla[0], 0.0, 5e-6);
    EXPECT_NEAR(silla[1], 0.94868, 5e-6);
    EXPECT_NEAR(silla[2], -0.15811, 5e-6);
}

TEST_F(EscalarMolecula, WritesOnlyItsSlotWhateverTheSize) {
    // The same record with its cell edges multiplied by a factor comes out the same up to
    // rounding, in whichever slot; the slots around it keep their (NaN) bits.
    preparar(7, 3);
    const std::span<const float> almacen(If, 3 * 7 * 3);
    const std::vector<float> fraccionarias = {0.12f, 0.31f, 0.44f, 0.27f, 0.38f, 0.41f, 0.33f, 0.52f, 0.47f,
                                              0.21f, 0.63f, 0.39f, 0.05f, 0.55f, 0.46f, 0.01f, 0.39f, 0.40f,
                                              0.06f, 0.27f, 0.48f};
    const float celda[6] = {8.5f, 11.25f, 6.75f, 81, 97.5f, 104};
    const std::vector<float> base = normalizar(celda, fraccionarias, 0);
    for (float factor : {0.37f, 3.0f, 1000.0f}) {
        const float escalada[6] = {celda[0] * factor, celda[1] * factor, celda[2] * factor, celda[3], celda[4], celda[5]};
        std::vector<std::uint32_t> antes(almacen.size());
        std::memcpy(antes.data(), almacen.data(), almacen.size() * sizeof(float));
        const std::vector<float> obtenido = normalizar(escalada, fraccionarias, 1);
        for (std::size_t e = 0; e < base.size(); ++e)
            EXPECT_NEAR(obtenido[e], base[e], 1e-5) << "factor " << factor << ", elemento " << e;
        for (std::size_t e = 0; e < almacen.size(); ++e) {
            if (e >= 21 && e < 42) continue;  // slot 1
            EXPECT_EQ(std::memcmp(&almacen[e], &antes[e], sizeof(float)), 0) << "elemento " << e;
        }
    }
    EXPECT_TRUE(std::isnan(almacen[42]));
}

}  // namespace
