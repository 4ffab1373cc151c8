// Fractional to Cartesian conversion: the low pi in the cosines, exact axes, the cell metric, impossible cells, lost rings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "geometry/fractian2cartesian.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

class Fractian2Cartesian : public BloquesGeometria {};

TEST_F(Fractian2Cartesian, RightAngleLeavesACosineOf7Point5eMinus8) {
    preparar(2);
    // In a unit cell the b axis comes out as (cos gamma, sin gamma, 0).
    const float unidad[6] = {1, 1, 1, 90, 90, 90};
    const float ejes[6] = {0, 1, 0, 0, 0, 1};
    fractian2cartesian(unidad, ejes);
    EXPECT_EQ(cartesian[0], 7.5497901e-8f);
    EXPECT_EQ(cartesian[1], 1.0f);
    EXPECT_EQ(cartesian[2], 0.0f);
    EXPECT_EQ(cartesian[5], 1.0f);  // V = 1 and sin 90 = 1: the c edge keeps its length

    // So a cubic cell of edge 8 is not quite orthogonal.
    const float cubo[6] = {8, 8, 8, 90, 90, 90};
    const float atomos[6] = {0.5f, 0.25f, 0.75f, 1, 0, 0};
    fractian2cartesian(cubo, atomos);
    EXPECT_EQ(cartesian[0], std::nextafter(4.0f, 5.0f));
    EXPECT_EQ(cartesian[1], std::nextafter(std::nextafter(2.0f, 3.0f), 3.0f));
    EXPECT_EQ(cartesian[2], 6.0f);
    EXPECT_EQ(cartesian[3], 8.0f);
    EXPECT_EQ(cartesian[4], 0.0f);
    EXPECT_EQ(cartesian[5], 0.0f);
}

TEST_F(Fractian2Cartesian, CosinesOf60And120) {
    // The radian value (angle / 180) * pi stays in extended precision: rounded to float
    // first it would give 0.49999997 and -0.50000006.
    preparar(2);
    const float celda[6] = {1, 1, 1, 90, 120, 60};
    const float ejes[6] = {0, 1, 0, 0, 0, 1};
    fractian2cartesian(celda, ejes);
    EXPECT_EQ(cartesian[0], 0.50000006f);   // cos gamma
    EXPECT_EQ(cartesian[3], -0.49999991f);  // cos beta
}

TEST_F(Fractian2Cartesian, OriginAndAxisAStayExact) {
    preparar(3);
    const float celdas[][6] = {{5.5f, 7.25f, 9, 70, 80, 100}, {12.3f, 4.1f, 17.9f, 101.5f, 93.25f, 117.75f}};
    const float atomos[9] = {0, 0, 0, 1, 0, 0, -2, 0, 0};
    for (const auto& celda : celdas) {
        fractian2cartesian(celda, atomos);
        const float esperado[9] = {0, 0, 0, celda[0], 0, 0, -2 * celda[0], 0, 0};
        for (int e = 0; e < 9; ++e) EXPECT_EQ(cartesian[e], esperado[e]) << "celda a = " << celda[0] << ", elemento " << e;
    }
}

TEST_F(Fractian2Cartesian, ConvertedAxesHaveTheMetricOfTheCell) {
    // The three cell vectors come out with lengths a, b, c and the angles alpha (b, c),
    // beta (a, c) and gamma (a, b), forming a right-handed set: a check of the matrix
    // that does not repeat its formulas. A point of a neighbouring cell is converted by
    // the same matrix.
    preparar(4);
    const float celda[6] = {5.5f, 7.25f, 9, 70, 80, 100};
    const float atomos[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, 2, 0.5f};
    fractian2cartesian(celda, atomos);
    const float* v[3] = {&cartesian[0], &cartesian[3], &cartesian[6]};
    auto punto = [](const float* p, const float* q) { return double(p[0]) * q[0] + double(p[1]) * q[1] + double(p[2]) * q[2]; };
    auto angulo = [&](const float* p, const float* q) {
        return std::acos(punto(p, q) / std::sqrt(punto(p, p) * punto(q, q))) * 180 / std::numbers::pi;
    };
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(std::sqrt(punto(v[q], v[q])), celda[q], 1e-5 * celda[q]) << "arista " << q;
    EXPECT_NEAR(angulo(v[1], v[2]), 70, 1e-4);
    EXPECT_NEAR(angulo(v[0], v[2]), 80, 1e-4);
    EXPECT_NEAR(angulo(v[0], v[1]), 100, 1e-4);
    EXPECT_EQ(v[1][2], 0.0f);  // b lies in the xy plane
    EXPECT_GT(v[2][2], 0.0f);  // c points to +z
    for (int q = 0; q < 3; ++q)
        EXPECT_NEAR(cartesian[9 + q], -v[0][q] + 2 * v[1][q] + 0.5 * v[2][q], 1e-5) << "componente " << q;
}

struct CasoCelda {
    float celda[6];
    const char* defecto;  // nullptr: the cell can exist
};

TEST(DefectoCelda, NamesTheParameterThatRulesOutTheCell) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const char* radicando = "los ángulos no pueden formar una celda (el radicando del factor de volumen no es positivo)";
    const char* plana = "los ángulos casi no encierran volumen, demasiado poco para calcularlo en precisión simple (un "
                        "ángulo casi de 0 o de 180 grados, o ángulos que casi no cierran una celda)";
    const CasoCelda casos[] = {
        {{8, 8, 8, 90, 90, 90}, nullptr},
        {{5.5f, 7.25f, 9, 70, 80, 100}, nullptr},
        {{1e-3f, 1e3f, 1, 30, 40, 60}, nullptr},
        // Extreme but real: a monoclinic beta of 150 degrees, rhombohedral cells from
        // primitive fcc (60) to the primitive cell of a long polytype (2), a triclinic cell
        // close to flat, and edges of a macromolecular crystal.
        {{8, 12, 9, 90, 150, 90}, nullptr},
        {{3.5f, 3.5f, 3.5f, 60, 60, 60}, nullptr},
        {{12.7f, 12.7f, 12.7f, 2, 2, 2}, nullptr},
        {{8, 9, 10, 60, 60, 119.9f}, nullptr},
        {{1500, 1800, 2500, 90, 90, 120}, nullptr},
        {{8, 8, 8, 90, 90, 179}, nullptr},
        // Flat in exact arithmetic, but the cosines of the low pi leave the conversion a
        // positive radicand of about 4e-7, below what their rounding can tell from 0.
        {{1, 1, 1, 120, 120, 120}, plana},
        // Cosines that round to 1: a radicand of about 1e-16, positive only by rounding.
        {{70, 9.2f, 8800, 90, 90, 9.0000001e-20f}, plana},
        {{7.287f, 9.2f, 6.688f, 90, 90, 8.4001e-23f}, plana},
        {{8, 8, 8, 90, 90, 179.9f}, plana},
        {{8, 8, 8, 0.1f, 90, 90}, plana},
        {{0, 8, 8, 90, 90, 90}, "la arista a no es positiva"},
        {{8, -1, 8, 90, 90, 90}, "la arista b no es positiva"},
        {{8, 8, nan, 90, 90, 90}, "la arista c no es positiva"},
        {{inf, 8, 8, 90, 90, 90}, "la arista a no es finita"},
        {{8, 8, 8, 0, 90, 90}, "el ángulo alpha no está estrictamente entre 0 y 180 grados"},
        {{8, 8, 8, 90, -90, 90}, "el ángulo beta no está estrictamente entre 0 y 180 grados"},
        {{8, 8, 8, 90, 90, 180}, "el ángulo gamma no está estrictamente entre 0 y 180 grados"},
        {{8, 8, 8, 90, 90, nan}, "el ángulo gamma no está estrictamente entre 0 y 180 grados"},
        {{8, 8, 8, 60, 60, 150}, radicando},   // gamma wider than alpha + beta
        {{8, 8, 8, 60, 60, 120}, radicando},   // gamma = alpha + beta: no volume
        {{8, 8, 8, 179.99f, 90, 90}, radicando},  // cos alpha rounds to -1
    };
    for (const CasoCelda& c : casos) {
        const char* defecto = defecto_celda(c.celda);
        const std::string celda = std::to_string(c.celda[0]) + " " + std::to_string(c.celda[1]) + " " +
                                  std::to_string(c.celda[2]) + " " + std::to_string(c.celda[3]) + " " +
                                  std::to_string(c.celda[4]) + " " + std::to_string(c.celda[5]);
        if (c.defecto == nullptr)
            EXPECT_EQ(defecto, nullptr) << celda << ": " << defecto;
        else
            EXPECT_STREQ(defecto, c.defecto) << celda;
    }
}

}  // namespace

TEST_F(Fractian2Cartesian, AtomsThatSinglePrecisionCannotSeparate) {
    // The planar six-ring of COD 2100348 in its cell, and the same ring (the same Cartesian
    // bonds) in a cell `escala` times larger, moved by `desplazamiento` cell edges.
    const float celda[6] = {7.287f, 9.2f, 6.688f, 90, 90, 90};
    const float anillo[18] = {-0.0537f, 0.1425f, 0.0097f, 0.084f, 0.0924f, 0.1373f, 0.1343f, -0.0521f, 0.1235f,
                              0.0537f, -0.1425f, -0.0097f, -0.084f, -0.0924f, -0.1373f, -0.1343f, 0.0521f, -0.1235f};
    struct Caso {
        const char* que;
        float escala;
        float desplazamiento;
        bool perdido;
    } casos[] = {
        {"en su celda", 1, 0, false},
        {"en su celda, cien celdas mas alla", 1, 100, false},
        {"en una celda de 2000 A, en su esquina lejana", 300, 0.99f, false},
        {"a un millon de celdas del origen: coordenadas de 7e6 A", 1, 1e6f, true},
        {"en una celda de 7e5 A", 1e5f, 0.5f, true},
    };
    preparar(6);
    for (const Caso& caso : casos) {
        float grande[6] = {celda[0] * caso.escala, celda[1] * caso.escala, celda[2] * caso.escala, 90, 90, 90};
        float f[18];
        for (int e = 0; e < 18; ++e) f[e] = anillo[e] / caso.escala + caso.desplazamiento;
        EXPECT_EQ(atomos_indistinguibles(grande, f), caso.perdido) << caso.que;
    }

    // Atoms that coincide in the data are not lost to rounding: the degenerate ring check
    // reports them.
    float punto[18];
    for (float& v : punto) v = 0.5f;
    EXPECT_FALSE(atomos_indistinguibles(celda, punto));

    // Found by fuzzing: an edge a of 9.3e21 with equal x, the ring's bonds of 1e-2 to 1e3 in
    // y and z, and every Cartesian x about 2e21.
    preparar(3);
    const float arista[6] = {9.3001e21f, 3, 2, 90, 8, 90};
    const float triangulo[9] = {0.2415f, 0.0758f, 900, 0.2415f, 0.050350758f, 900, 0.2415f, 0.05035f, 0.04085f};
    EXPECT_TRUE(atomos_indistinguibles(arista, triangulo));
}
