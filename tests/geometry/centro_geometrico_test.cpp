// Centring: the mean of the atoms moves to the origin, summed in float in atom order.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/centro_geometrico.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

class CentroGeometrico : public BloquesGeometria {};

TEST_F(CentroGeometrico, SubtractsTheMeanOfEachCoordinate) {
    preparar(4);
    std::vector<float> atomos = {1, 2, -3, 3, 4, 5, -2, 0.5f, 7, 6, -2.5f, 3};
    centro_geometrico(atomos.data());
    // Centre (2, 1, 3).
    const std::vector<float> esperado = {-1, 1, -6, 1, 3, 2, -4, -0.5f, 4, 4, -3.5f, 0};
    EXPECT_EQ(atomos, esperado);
}

TEST_F(CentroGeometrico, EveryPartialSumIsRoundedToFloat) {
    // 1e8 + 1 is 1e8 in float, so the sum of x is 0 and x is left as it was; a sum
    // kept in double would move x by 1/3. The y sum loses nothing.
    preparar(3);
    std::vector<float> atomos = {1e8f, 1, 0, 1, 2, 0, -1e8f, 3, 0};
    centro_geometrico(atomos.data());
    const std::vector<float> esperado = {1e8f, -1, 0, 1, 0, 0, -1e8f, 1, 0};
    EXPECT_EQ(atomos, esperado);
}

}  // namespace
