// The working state: its constants, its starting values, the slots of its blocks and its release.
#include "state/estado.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>

#include "support/estado_de_prueba.hpp"

using namespace anillos;

namespace {

TEST(Estado, PiIsOneStepBelowTheNearestFloat) {
    std::uint32_t bits;
    std::memcpy(&bits, &pi, sizeof bits);
    EXPECT_EQ(bits, 0x40490FDAu);
    EXPECT_LT(static_cast<double>(pi), 3.14159265358979);
    EXPECT_EQ(long_max_nombre, 212);
}

TEST(Estado, EveryThreadStartsWithAZeroRecordAndNoScratch) {
    // A new thread sees its own best-match record and scratch before any pair.
    std::thread([] {
        EXPECT_EQ(umin, 0);
        EXPECT_EQ(vmin, 0);
        EXPECT_EQ(amin, 0);
        EXPECT_EQ(bmin, 0);
        EXPECT_EQ(dmin, 0.0f);
        EXPECT_EQ(gamma_min, 0.0f);
        EXPECT_EQ(If2cond, nullptr);
        EXPECT_EQ(p_If1, nullptr);
    }).join();
}

TEST(Estado, SlotsTileTheirBlocksWithoutOverlap) {
    // Every element of every slot is written once with its own value and read back: a slot
    // that overlaps another or runs past its block (the sanitizers watch) shows.
    const int atomos = 7, moleculas = 5;
    const EstadoDePrueba estado(atomos, moleculas);
    EXPECT_EQ(ranura_molecula(0), If);
    EXPECT_EQ(ranura_nombre(0), nombres);
    for (int k = 0; k < moleculas; ++k) {
        for (int e = 0; e < 3 * atomos; ++e) ranura_molecula(k)[e] = static_cast<float>(100 * k + e);
        for (int b = 0; b < long_max_nombre; ++b) ranura_nombre(k)[b] = static_cast<char>('a' + k);
    }
    for (int k = 0; k < moleculas; ++k) {
        for (int e = 0; e < 3 * atomos; ++e) EXPECT_EQ(ranura_molecula(k)[e], static_cast<float>(100 * k + e));
        for (int b = 0; b < long_max_nombre; ++b) EXPECT_EQ(ranura_nombre(k)[b], static_cast<char>('a' + k));
    }
    EXPECT_EQ(ranura_molecula(moleculas - 1) + 3 * atomos, If + 3 * atomos * moleculas);
}

TEST(Estado, EachThreadHasScratchOfItsOwn) {
    const int hilos = 3;
    const EstadoDePrueba estado(6, 1, {1}, hilos);
    ASSERT_EQ(hilos_reservados(), hilos);
    std::set<float*> bloques;
    for (int h = 0; h < hilos; ++h) {
        usar_bloques_busqueda(h);
        for (float* b : {mult_temp1, mult_temp2, Ifpre_inicial, If2cond_gamma, If2cond}) {
            ASSERT_NE(b, nullptr);
            for (int e = 0; e < 18; ++e) b[e] = static_cast<float>(h);
            bloques.insert(b);
        }
    }
    EXPECT_EQ(bloques.size(), 5u * hilos);
    usar_bloques_busqueda(0);
    EXPECT_EQ(If2cond[17], 0.0f);
}

TEST(Estado, ReleaseLeavesNothingAndMayBeRepeated) {
    {
        const EstadoDePrueba estado(6, 4);
        liberar_estado();
        liberar_estado();
    }
    for (const void* b :
         {static_cast<const void*>(S), static_cast<const void*>(D), static_cast<const void*>(nombres),
          static_cast<const void*>(If), static_cast<const void*>(fractional), static_cast<const void*>(cartesian),
          static_cast<const void*>(intrinsic), static_cast<const void*>(If2cond), static_cast<const void*>(mult_temp1)})
        EXPECT_EQ(b, nullptr);
    EXPECT_EQ(hilos_reservados(), 0);
}

}  // namespace
