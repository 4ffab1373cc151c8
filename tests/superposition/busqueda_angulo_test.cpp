// The conditions of a pair and the record rule that both paths of the search share.
#include "superposition/busqueda_angulo.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"

using namespace anillos;

namespace {

class BusquedaAngulo : public EstadoBusqueda {};

TEST_F(BusquedaAngulo, ConditionsRunOverTheStartsThenDirectionMirrorAndTurnOverBFastest) {
    preparar(6);
    EstadoDePrueba::poner_inicios({3, 1});
    ASSERT_EQ(condiciones_del_par(), 16);
    const Condicion primera = condicion(0), quinta = condicion(5), novena = condicion(9);
    EXPECT_EQ((std::vector<int>{primera.u, primera.v, primera.a, primera.b}), (std::vector<int>{2, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>{quinta.u, quinta.v, quinta.a, quinta.b}), (std::vector<int>{2, 1, 0, 1}));
    EXPECT_EQ((std::vector<int>{novena.u, novena.v, novena.a, novena.b}), (std::vector<int>{0, 0, 0, 1}));
}

// Each row: the distances of conditions 0, 1, 2, ... in order, and the condition the record
// keeps (-1: none, the record stays empty at 10000).
TEST_F(BusquedaAngulo, RecordTakesOnlyADistanceStrictlyBelowItSoTheFirstOfEqualOnesStays) {
    preparar(6);
    EstadoDePrueba::poner_inicios({1, 2});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Caso {
        std::vector<float> distancias;
        int gana;
    };
    const Caso casos[] = {
        {{0.5f, 0.25f, 0.75f}, 1},
        {{0.25f, 0.25f, 0.25f}, 0},        // a tie keeps the first
        {{0.5f, -0.0f, 0.0f}, 1},          // +0 is not below -0
        {{nan, 0.5f, nan, 0.25f}, 3},      // a NaN never enters, nor blocks what follows
        {{nan, nan}, -1},
        {{10000.0f, 20000.0f}, -1},        // not below the empty record
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.125f}, 9},
    };
    for (const Caso& caso : casos) {
        umin = vmin = amin = bmin = -7;
        gamma_min = -1.0f;
        iniciar_registro();
        for (std::size_t c = 0; c < caso.distancias.size(); ++c)
            anotar_condicion(static_cast<int>(c), caso.distancias[c], 0.5f + static_cast<float>(c));
        if (caso.gana < 0) {
            EXPECT_EQ(dmin, 10000.0f);
            EXPECT_EQ(umin, -7);
            continue;
        }
        const Condicion k = condicion(caso.gana);
        EXPECT_EQ(dmin, caso.distancias[static_cast<std::size_t>(caso.gana)]) << "winner " << caso.gana;
        EXPECT_EQ(gamma_min, 0.5f + static_cast<float>(caso.gana)) << "winner " << caso.gana;
        EXPECT_EQ((std::vector<int>{umin, vmin, amin, bmin}), (std::vector<int>{k.u, k.v, k.a, k.b}));
    }
}

}  // namespace
