// The normalisation chain's sines and cosines are the exact values rounded to double and then to float.
#include "geometry/redondeo_correcto.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/fractian2cartesian.hpp"
#include "input/leer_archivo.hpp"
#include "input/registros.hpp"
#include "state/estado.hpp"
#include "support/bloques_geometria.hpp"
#include "support/estado_de_prueba.hpp"
#include "support/exacto_mpfr.hpp"

using namespace anillos;

namespace {

// A cell angle in degrees as the conversion passes it to the sine and cosine.
double radianes(float grados) { return static_cast<double>((static_cast<extendido>(grados) / 180) * pi); }

struct Caso {
    const char* que;
    double x;
    bool seno;
    bool por_mpfr;  // whether the library's value is too close to a boundary to decide
};

TEST(RedondeoCorrecto, SenosYCosenosCercaDeUnaFrontera) {
    // The cell angles in degrees, of 1 and more, whose sine the library puts within two
    // double units of a float rounding boundary (found by tools/comprobar-redondeo celda),
    // the cosine nearest a boundary (3.17 units: decided by the library), a tiny angle whose
    // radian value is itself a float midpoint, and ordinary values.
    const Caso casos[] = {
        {"seno de 7.31528234 grados", radianes(7.31528234f), true, true},
        {"seno de 19.923912 grados", radianes(19.923912f), true, true},
        {"coseno de 0.224248499 grados", radianes(0.224248499f), false, false},
        {"seno de 2.64486229e-37 grados", radianes(2.64486229e-37f), true, true},
        {"coseno de 90 grados", radianes(90.0f), false, false},
        {"seno de 90 grados", radianes(90.0f), true, false},
        {"coseno de 0", 0.0, false, false},
        {"seno de 0", 0.0, true, true},  // the margin reaches -0; MPFR gives +0
        {"seno de -0", -0.0, true, true},
    };
    for (const Caso& c : casos) {
        const long antes = usos_mpfr;
        const float r = c.seno ? seno_float(c.x) : coseno_float(c.x);
        EXPECT_EQ(bits(r), bits(exacto(c.seno ? mpfr_sin : mpfr_cos, c.x))) << c.que;
        EXPECT_EQ(usos_mpfr - antes, c.por_mpfr ? 1 : 0) << c.que;
    }
}

class HardCell : public BloquesGeometria {};

TEST_F(HardCell, TheSineOfGammaComesFromMpfr) {
    // With b = 1 and fractional (0, 1, 0) the y coordinate is sin(gamma) itself.
    preparar(1);
    const float celda[6] = {1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 7.31528234f};
    const float frac[3] = {0.0f, 1.0f, 0.0f};
    const long antes = usos_mpfr;
    fractian2cartesian(celda, frac);
    EXPECT_EQ(usos_mpfr - antes, 1);
    EXPECT_EQ(bits(cartesian[1]), bits(exacto(mpfr_sin, radianes(7.31528234f))));
}

// The bundled example read once as usual and once with every sine and cosine of the chain
// sent to MPFR: the same normalised rings, bit for bit.
TEST(RedondeoCorrecto, TheExampleAllThroughMpfrGivesTheSameRings) {
    std::ifstream f(std::string(ANILLOS_EXAMPLES) + "/anillos6.txt", std::ios::binary);
    std::stringstream contenido;
    contenido << f.rdbuf();
    const std::string datos = contenido.str();

    auto leer = [&](bool forzar) {
        EstadoDePrueba estado(6, 27);
        siempre_mpfr = forzar;
        const long antes = usos_mpfr;
        ErrorDatos error;
        EXPECT_TRUE(leer_registros(datos.data(), datos.size(), &error)) << error.motivo;
        siempre_mpfr = false;
        const long usos = usos_mpfr - antes;
        std::vector<float> anillos(ranura_molecula(0), ranura_molecula(0) + 27 * 18);
        return std::make_pair(anillos, usos);
    };
    const auto [normal, usos_normal] = leer(false);
    const auto [forzado, usos_forzado] = leer(true);
    // Per ring: three cosines to check the cell and three sines to bound its volume's error,
    // three cosines and a sine for the cell matrix twice (to see whether single precision
    // can tell the atoms apart, then to convert them), and a sine and a cosine for each of
    // the six phases.
    EXPECT_EQ(usos_forzado, 27 * (3 + 3 + 4 + 4 + 12));
    // Usually the library decides: here only two weights of one ring go to MPFR, where the
    // running sum cancels to about 1e-7 and the weight's last double unit could show.
    EXPECT_EQ(usos_normal, 2);
    ASSERT_EQ(normal.size(), forzado.size());
    EXPECT_EQ(std::memcmp(normal.data(), forzado.data(), normal.size() * sizeof(float)), 0);
}

}  // namespace
