// Pair distance: each change of a ring is undone by its own condition, and the record keeps the first best.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"
#include "superposition/distancia_d.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

using Bloque = std::vector<float>;

// Row m of the result is atom atomo(m) of P, its coordinates sent through f.
template <typename Atomo, typename Cambio>
Bloque renumerado(const Bloque& P, Atomo atomo, Cambio f) {
    Bloque Q(P.size());
    for (int m = 0; m < 6; ++m) {
        const float* p = &P[3 * atomo(m)];
        f(p[0], p[1], p[2], &Q[3 * m]);
    }
    return Q;
}

void igual(float x, float y, float z, float* q) { q[0] = x, q[1] = y, q[2] = z; }

struct Registro {
    int u, v, a, b;
};

class DistanciaD : public EstadoBusqueda {
protected:
    void SetUp() override { preparar(6); }

    float comparar(const Bloque& primero, const Bloque& segundo, std::vector<int> inicios) {
        EstadoDePrueba::poner_inicios(inicios);
        return distancia_d(primero.data(), segundo.data());
    }

    void esperar_registro(const Registro& r, const char* caso) {
        EXPECT_EQ(umin, r.u) << caso;
        EXPECT_EQ(vmin, r.v) << caso;
        EXPECT_EQ(amin, r.a) << caso;
        EXPECT_EQ(bmin, r.b) << caso;
    }
};

TEST_F(DistanciaD, ExactCopyMatchesAtFullTurn) {
    const Bloque P = anillo_plegado();
    const float d = comparar(P, P, {1});
    EXPECT_LT(d, 0.000005f);
    EXPECT_EQ(d, dmin);
    esperar_registro({0, 0, 0, 0}, "copy");
    // The search runs from 2.4 towards the upper end and stops near 2 pi, not near 0.
    EXPECT_NEAR(gamma_min, 6.2832f, 0.0005f);
}

// Each change of the ring is undone by exactly one condition, which the record names.
TEST_F(DistanciaD, RecordNamesTheConditionThatUndoesTheChange) {
    const Bloque P = anillo_plegado();
    const auto mismo = [](int m) { return m; };
    struct Caso {
        const char* caso;
        Bloque segundo;
        std::vector<int> inicios;
        Registro esperado;
    };
    const Caso casos[] = {
        {"mirror image",
         renumerado(P, mismo, [](float x, float y, float z, float* q) { q[0] = x, q[1] = y, q[2] = -z; }),
         {1},
         {0, 0, 1, 0}},
        {"turned over",
         renumerado(P, mismo, [](float x, float y, float z, float* q) { q[0] = y, q[1] = x, q[2] = -z; }),
         {1},
         {0, 0, 0, 1}},
        {"mirrored through x = y",
         renumerado(P, mismo, [](float x, float y, float z, float* q) { q[0] = y, q[1] = x, q[2] = z; }),
         {1},
         {0, 0, 1, 1}},
        {"numbered backwards", renumerado(P, [](int m) { return (6 - m) % 6; }, igual), {1}, {0, 1, 0, 0}},
        // Row m holds atom (m + 2) mod 6: starting the second ring at its atom 5 undoes it.
        {"numbered from atom 2", renumerado(P, [](int m) { return (m + 2) % 6; }, igual), {1, 2, 5}, {4, 0, 0, 0}},
        {"backwards from atom 3, mirrored",
         renumerado(P, [](int m) { return (9 - m) % 6; },
                    [](float x, float y, float z, float* q) { q[0] = x, q[1] = y, q[2] = -z; }),
         {1, 3, 4},
         {3, 1, 1, 0}},
    };
    for (const Caso& c : casos) {
        const float d = comparar(P, c.segundo, c.inicios);
        EXPECT_LT(d, 0.000005f) << c.caso;
        esperar_registro(c.esperado, c.caso);
        EXPECT_NEAR(gamma_min, 6.2832f, 0.0005f) << c.caso;
    }
}

// A planar ring is its own mirror image, so (v, a, b) = (0, 0, 0) and (0, 1, 0) tie
// exactly at every start position: the earliest condition stays recorded, also when
// a start position comes back later in the list.
TEST_F(DistanciaD, FirstOfEqualConditionsStaysRecorded) {
    Bloque plano = anillo_plegado();
    for (int m = 0; m < 6; ++m) plano[3 * m + 2] = 0.0f;
    // Row m holds atom (m + 4) mod 6: start position 3 brings it back.
    const Bloque segundo = renumerado(plano, [](int m) { return (m + 4) % 6; }, igual);

    const float d = comparar(plano, segundo, {3, 1, 3});
    EXPECT_LT(d, 0.000005f);
    esperar_registro({2, 0, 0, 0}, "planar, starts 3 1 3");
    const float angulo = gamma_min;

    // The same pair with start 3 alone gives the same record and distance.
    EXPECT_EQ(comparar(plano, segundo, {3}), d);
    esperar_registro({2, 0, 0, 0}, "planar, start 3");
    EXPECT_EQ(gamma_min, angulo);
}

TEST_F(DistanciaD, PairWithNoConditionBelow10000KeepsThePreviousRecord) {
    const Bloque P = anillo_plegado();
    Bloque roto = P;
    roto[4] = std::numeric_limits<float>::quiet_NaN();
    umin = 3, vmin = 1, amin = 0, bmin = 1, gamma_min = 1.25f;

    EXPECT_EQ(comparar(roto, P, {1, 2}), 10000.0f);
    EXPECT_EQ(dmin, 10000.0f);
    esperar_registro({3, 1, 0, 1}, "NaN coordinate");
    EXPECT_EQ(gamma_min, 1.25f);

    // A far-away pair: every distance is above 10000.
    Bloque lejos = P;
    for (int m = 0; m < 6; ++m) lejos[3 * m] += 1.0e5f;
    EXPECT_EQ(comparar(P, lejos, {1}), 10000.0f);
    esperar_registro({3, 1, 0, 1}, "far away");
    EXPECT_EQ(gamma_min, 1.25f);
}

}  // namespace
