// The objective of the angle search: rotation about the ring normal and mean atom distance.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"
#include "superposition/giro.hpp"
#include "superposition/multYXZ.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

class Giro : public EstadoBusqueda {};
class Norma : public EstadoBusqueda {};
class DGamma : public EstadoBusqueda {};


TEST_F(Giro, ZeroAngleReproducesTheBlock) {
    preparar(6);
    std::vector<float> Q(18);
    giro(anillo_irregular.data(), 0.0f, Q.data());
    for (int e = 0; e < 18; ++e) EXPECT_EQ(bits(Q[e]), bits(anillo_irregular[e])) << "element " << e;
}

TEST_F(Giro, QuarterTurnIsClockwiseSeenFromAbove) {
    preparar(3);
    const float P[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -2.5f};
    float Q[9];
    const float cuarto = 1.57079637f;  // the float nearest to pi/2, a little above it
    giro(P, cuarto, Q);
    // cos of that float rounds to a tiny negative value, its sine to exactly 1.
    const float coseno = -4.371139e-08f;
    const float esperado[9] = {coseno, -1.0f, 0.0f, 1.0f, coseno, 0.0f, 0.0f, 0.0f, -2.5f};
    for (int e = 0; e < 9; ++e) EXPECT_EQ(bits(Q[e]), bits(esperado[e])) << "element " << e;
}

TEST_F(Giro, TurningBackReturnsTheBlockAndKeepsZ) {
    preparar(6);
    std::vector<float> ida(18), vuelta(18);
    for (float gamma : {0.3f, 2.4f, 3.8832886f, 6.2833f}) {
        giro(anillo_irregular.data(), gamma, ida.data());
        giro(ida.data(), -gamma, vuelta.data());
        for (int e = 0; e < 18; ++e) {
            EXPECT_NEAR(vuelta[e], anillo_irregular[e], 1e-6f) << "gamma " << gamma << " element " << e;
            if (e % 3 == 2) {
                EXPECT_EQ(ida[e], anillo_irregular[e]);
            }
        }
    }
}

TEST_F(Giro, EqualsTheFullProductBitForBit) {
    // The rotation skips the products with the zero entries of its matrix; the result must be
    // the product of the whole matrix term by term, signed zeros and non-finite atoms included.
    preparar(8);
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> P = {0.3f, -0.0f, -0.0f, -0.0f, 0.0f, 0.0f,  1e-30f, -7.5f, 2.25f, -1.0f, 1.0f, -0.0f,
                                  inf,  0.5f,  0.25f, 0.5f,  NAN,  -1.0f, 0.75f,  0.5f,  -inf,  3.0f,  -2.0f, 1.0f};
    std::vector<float> rapido(24), completo(24);
    for (float gamma : {0.0f, 1.0f, 1.57079637f, 2.4f, 3.14159274f, 4.7123890f, 6.2832918f, -0.0001f}) {
        giro(P.data(), gamma, rapido.data());
        const float c = static_cast<float>(std::cos(static_cast<double>(gamma)));
        const float s = static_cast<float>(std::sin(static_cast<double>(gamma)));
        const float rotacion[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
        multYXZ(P.data(), rotacion, completo.data(), 8, 3, 3);
        for (int e = 0; e < 24; ++e)
            EXPECT_EQ(bits(rapido[e]), bits(completo[e])) << "gamma " << gamma << " element " << e;
    }
}

TEST_F(Norma, MeanOfAtomDistances) {
    preparar(1);
    const float origen[3] = {0.0f, 0.0f, 0.0f};
    const float punto[3] = {3.0f, 4.0f, 0.0f};
    EXPECT_EQ(norma(origen, punto), 5.0f);

    // Distances 1 and 3: the mean 2, not the root mean square sqrt(5).
    preparar(2);
    const float A[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    const float B[6] = {0.0f, -1.0f, 0.0f, 1.0f, 1.0f, 4.0f};
    EXPECT_EQ(norma(A, B), 2.0f);
    EXPECT_EQ(norma(B, A), 2.0f);
}

TEST_F(Norma, SumsAreRoundedToFloatAfterEveryTerm) {
    // One atom (1, 1023 * 2^-22, 1025 * 2^-22): 1 + 1023^2 * 2^-44 rounds back to 1, then
    // adding 1025^2 * 2^-44 rounds up to 1 + 2^-23, whose square root rounds to 1. Summed
    // without rounding, the square lies above 1 + 2^-23 and its root rounds to 1 + 2^-23.
    preparar(1);
    const float origen[3] = {0.0f, 0.0f, 0.0f};
    const float atomo[3] = {1.0f, std::ldexp(1023.0f, -22), std::ldexp(1025.0f, -22)};
    EXPECT_EQ(norma(atomo, origen), 1.0f);

    // Two atoms at distances sqrt 5 and sqrt 2: the total holds sqrt 5 rounded to float
    // before sqrt 2 is added. A total kept in double would give 1.8251407.
    preparar(2);
    const float cero[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float dos[6] = {1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(norma(dos, cero), 1.82514083f);
}

TEST_F(Norma, SymmetricAndZeroOnItself) {
    preparar(6);
    std::vector<float> turned(18);
    giro(anillo_irregular.data(), 0.7f, turned.data());
    EXPECT_EQ(norma(anillo_irregular.data(), anillo_irregular.data()), 0.0f);
    EXPECT_EQ(norma(anillo_irregular.data(), turned.data()), norma(turned.data(), anillo_irregular.data()));
    EXPECT_GT(norma(anillo_irregular.data(), turned.data()), 0.1f);
}

TEST_F(DGamma, MeasuresTheTurnedCandidateAgainstTheFirstRing) {
    preparar(6);
    // The first ring is the candidate turned by 1.1: at exactly that angle the two coincide.
    std::vector<float> primero(18);
    for (int e = 0; e < 18; ++e) If2cond[e] = anillo_irregular[e];
    giro(anillo_irregular.data(), 1.1f, primero.data());
    p_If1 = primero.data();

    EXPECT_EQ(d_gamma(1.1f), 0.0f);
    EXPECT_GT(d_gamma(0.0f), 0.1f);
    EXPECT_NEAR(d_gamma(1.1f + 6.2831853f), 0.0f, 1e-6f);
    // The last trial rotation is left in If2cond_gamma.
    const float valor = d_gamma(2.0f);
    EXPECT_EQ(norma(p_If1, If2cond_gamma), valor);
    std::vector<float> girado(18);
    giro(If2cond, 2.0f, girado.data());
    for (int e = 0; e < 18; ++e) EXPECT_EQ(If2cond_gamma[e], girado[e]);
}

}  // namespace
