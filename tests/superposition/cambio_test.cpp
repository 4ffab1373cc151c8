// Candidate conditions: which atom lands in which row, and what mirror and turn-over do to it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"
#include "superposition/cambio.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

class Cambio : public EstadoBusqueda {
protected:
    std::vector<float> candidato(int u, int v, int a, int b, const std::vector<float>& P) {
        std::vector<float> Q(P.size(), -99.0f);
        cambio(u, v, a, b, P.data(), Q.data());
        return Q;
    }
};

TEST_F(Cambio, AtomOrderForSixRing) {
    preparar(6);
    const auto P = anillo_etiquetado(N);
    struct Caso {
        int u, v;
        int filas[6];
    };
    const Caso casos[] = {
        {0, 0, {0, 1, 2, 3, 4, 5}}, {1, 0, {1, 2, 3, 4, 5, 0}}, {5, 0, {5, 0, 1, 2, 3, 4}},
        {0, 1, {0, 5, 4, 3, 2, 1}}, {1, 1, {5, 4, 3, 2, 1, 0}}, {2, 1, {4, 3, 2, 1, 0, 5}},
    };
    for (const Caso& c : casos) {
        const auto Q = candidato(c.u, c.v, 0, 0, P);
        for (int m = 0; m < 6; ++m)
            for (int q = 0; q < 3; ++q)
                EXPECT_EQ(Q[3 * m + q], P[3 * c.filas[m] + q]) << "u=" << c.u << " v=" << c.v << " row " << m;
    }
}

TEST_F(Cambio, MirrorAndTurnOverActOnEveryAtom) {
    preparar(6);
    const auto P = anillo_etiquetado(N);
    struct Caso {
        int a, b;
        int origen[3];   // which coordinate of the atom goes to x, y, z
        float signo[3];
    };
    const Caso casos[] = {
        {0, 0, {0, 1, 2}, {1, 1, 1}},   // as stored
        {1, 0, {0, 1, 2}, {1, 1, -1}},  // mirror through the mean plane: (x, y, -z)
        {0, 1, {1, 0, 2}, {1, 1, -1}},  // turned over about x = y: (y, x, -z)
        {1, 1, {1, 0, 2}, {1, 1, 1}},   // mirror through the plane x = y: (y, x, z)
    };
    for (const Caso& c : casos) {
        const auto Q = candidato(0, 0, c.a, c.b, P);
        for (int m = 0; m < 6; ++m)
            for (int q = 0; q < 3; ++q)
                EXPECT_EQ(Q[3 * m + q], c.signo[q] * P[3 * m + c.origen[q]]) << "a=" << c.a << " b=" << c.b;
    }
}

TEST_F(Cambio, PlanarRingIsItsOwnMirrorImage) {
    preparar(6);
    auto P = anillo_etiquetado(N);
    for (int m = 0; m < 6; ++m) P[3 * m + 2] = 0.0f;
    const auto Q = candidato(0, 0, 1, 0, P);
    // Bit for bit: the z of the mirror image is +0, not -0.
    for (std::size_t e = 0; e < P.size(); ++e) EXPECT_EQ(bits(Q[e]), bits(P[e])) << "element " << e;
}

// Every condition of rings of several sizes: row m of the candidate is atom (m + u) mod N
// read forward, or (N - m - u) mod N read backward, with the signs of a and b, exactly;
// the second molecule is left as it was, and nothing of an earlier call leaks into the next.
TEST_F(Cambio, EveryConditionHoldsEachAtomOnceExactly) {
    for (int atomos : {3, 6, 7}) {
        preparar(atomos);
        const auto P = anillo_etiquetado(N);
        const auto copia = P;
        for (int u = 0; u < N; ++u)
            for (int v = 0; v <= 1; ++v)
                for (int a = 0; a <= 1; ++a)
                    for (int b = 0; b <= 1; ++b) {
                        const auto Q = candidato(u, v, a, b, P);
                        for (int m = 0; m < N; ++m) {
                            const int atomo = v == 0 ? (m + u) % N : (2 * N - m - u) % N;
                            const float x = P[3 * atomo], y = P[3 * atomo + 1], z = P[3 * atomo + 2];
                            const float esperado[3] = {b ? y : x, b ? x : y, (a != b) ? -z : z};
                            for (int q = 0; q < 3; ++q)
                                ASSERT_EQ(Q[3 * m + q], esperado[q])
                                    << "N=" << N << " u=" << u << " v=" << v << " a=" << a << " b=" << b
                                    << " row " << m;
                        }
                    }
        EXPECT_EQ(P, copia);
    }
}

// The products' shortcut for finite blocks, in double and under all eight (v, a, b) at
// once: bit for bit the products' result plus +0 under every reversal, mirror and
// turn-over, zeros of both signs, tiny and huge values among them.
TEST_F(Cambio, FiniteShortcutEqualsTheProducts) {
    std::mt19937 azar(29);
    const float especiales[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 3e38f, -3e38f};
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    for (int atomos : {3, 6, 7}) {
        preparar(atomos);
        for (int vez = 0; vez < 50; ++vez) {
            std::vector<float> P(3 * static_cast<std::size_t>(N));
            for (float& x : P) x = azar() % 3 == 0 ? especiales[azar() % 6] : u(azar);
            const std::vector<double> ancho(P.begin(), P.end());
            std::vector<double> R(8 * P.size(), -99.0);
            cambios_finitos(ancho.data(), R.data());
            for (int vab = 0; vab < 8; ++vab) {
                const int v = vab >> 2, a = (vab >> 1) & 1, b = vab & 1;
                const auto Q = candidato(0, v, a, b, P);
                for (std::size_t e = 0; e < P.size(); ++e)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(R[8 * e + static_cast<std::size_t>(vab)]),
                              std::bit_cast<std::uint64_t>(static_cast<double>(Q[e] + 0.0f)))
                        << "N=" << N << " v=" << v << " a=" << a << " b=" << b << " element " << e << " of " << P[e];
            }
        }
    }
}

}  // namespace
