// Hard cases of the objective's library calls: the square root against pow, and the rotation's
// sine and cosine nearest a float rounding boundary.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "state/estado.hpp"
#include "superposition/busqueda_fixture.hpp"
#include "support/bloques_geometria.hpp"
#include "support/exacto_mpfr.hpp"
#include "superposition/distancia_d.hpp"
#include "superposition/giro.hpp"

using namespace anillos;

namespace {

class HardCases : public EstadoBusqueda {};

TEST_F(HardCases, GiroAtTheAnglesNearestARoundingBoundary) {
    // Over every float angle of the search (tools/comprobar-redondeo giro): the exact cosine
    // nearest a float rounding boundary (0.91 double units, at 0x3c107fe6), the exact sine
    // nearest one (2.41 units, at 0x3ef3830f), and the worst error of the library seen.
    preparar(1);
    const float uno[3] = {1.0f, 0.0f, 0.0f};
    float girado[3];
    for (std::uint32_t b : {0x3c107fe6u, 0x3ef3830fu, 0x408e7809u, 0x3f6b0000u}) {
        const float gamma = std::bit_cast<float>(b);
        giro(uno, gamma, girado);  // (1, 0, 0) -> (cos, -sin, 0)
        EXPECT_EQ(bits(girado[0]), bits(exacto(mpfr_cos, gamma))) << std::hex << b;
        EXPECT_EQ(bits(girado[1]), bits(-exacto(mpfr_sin, gamma))) << std::hex << b;
    }
}

// s = 0.552376926 (0x3f0d6893), the squared length of the atom (0x1.7c876ap-1, 0, 0), is one
// of the floats whose root by glibc's pow(s, 0.5) is one double unit off (low). With N = 2 a
// tiny first distance puts the running total on a float rounding boundary, so that unit
// decides the float result.
TEST_F(HardCases, SquareRootWherePowIsOneUnitOff) {
    preparar(2);
    const float A[6] = {0x1.06f032p-21f, 0.0f, 0.0f, 0x1.7c876ap-1f, 0.0f, 0.0f};
    const float B[6] = {};
    EXPECT_EQ(bits(norma(A, B)), bits(0x1.7c877cp-2f));  // pow(s, 0.5) gave 0x1.7c877ap-2
    EXPECT_EQ(bits(norma(B, A)), bits(0x1.7c877cp-2f));
}

TEST_F(HardCases, PairWhoseDistanceTheSquareRootChanged) {
    // The same two atoms on the ring normal, where the turn about it changes nothing: every
    // condition and angle gives the mean of the two distances, so the pair distance is
    // 0x1.7c877cp-2 (0.371610582); with pow(s, 0.5) it was 0x1.7c877ap-2 (0.371610552).
    preparar(2);
    EstadoDePrueba::poner_inicios({1});
    const float primero[6] = {0.0f, 0.0f, 0x1.06f032p-21f, 0.0f, 0.0f, 0x1.7c876ap-1f};
    const float segundo[6] = {};
    EXPECT_EQ(bits(distancia_d(primero, segundo)), bits(0x1.7c877cp-2f));
}

}  // namespace
