// The nearest rings of every ring against a sort of every row of the whole matrix.
#include "output/vecinos.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace anillos;

namespace {

using Fila = std::vector<std::pair<float, std::int32_t>>;

// Row r by brute force: every other ring, sorted by distance (NaN last) and number, cut at K.
Fila fila_ordenada(int L, int K, const std::vector<float>& condensada, int r) {
    Fila fila;
    for (int o = 0; o < L; ++o) {
        if (o == r) continue;
        const int i = std::min(r, o), j = std::max(r, o);
        const std::int64_t k =
            static_cast<std::int64_t>(L) * i - static_cast<std::int64_t>(i) * (i + 1) / 2 + (j - i - 1);
        fila.emplace_back(condensada[static_cast<std::size_t>(k)], o);
    }
    std::stable_sort(fila.begin(), fila.end(), [](const auto& x, const auto& y) {
        if (std::isnan(x.first) != std::isnan(y.first)) return std::isnan(y.first);
        if (!std::isnan(x.first) && x.first != y.first) return x.first < y.first;
        return x.second < y.second;
    });
    fila.resize(static_cast<std::size_t>(std::min(K, L - 1)));
    return fila;
}

// The table from the pairs in pair order, and again from the same pairs shuffled: both must
// equal the brute force, with empty places after the last ring.
void comprobar(int L, int K, const std::vector<float>& condensada, unsigned semilla) {
    std::vector<std::int32_t> indices(static_cast<std::size_t>(L) * K);
    std::vector<float> distancias(indices.size());
    vecinos_de_condensada(L, K, condensada.data(), indices.data(), distancias.data());

    std::vector<std::tuple<int, int, float>> pares;
    std::size_t q = 0;
    for (int i = 0; i < L; ++i)
        for (int j = i + 1; j < L; ++j) pares.emplace_back(i, j, condensada[q++]);
    std::shuffle(pares.begin(), pares.end(), std::mt19937(semilla));
    std::vector<std::int32_t> indices2(indices.size());
    std::vector<float> distancias2(indices.size());
    iniciar_vecinos(L, K, indices2.data(), distancias2.data());
    for (const auto& [i, j, d] : pares) anotar_par_vecinos(K, indices2.data(), distancias2.data(), i, j, d);
    EXPECT_EQ(indices2, indices);
    for (std::size_t p = 0; p < indices.size(); ++p)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(distancias2[p]), std::bit_cast<std::uint32_t>(distancias[p])) << p;

    for (int r = 0; r < L; ++r) {
        const Fila esperada = fila_ordenada(L, K, condensada, r);
        for (int c = 0; c < K; ++c) {
            const std::size_t p = static_cast<std::size_t>(r) * K + c;
            if (c < static_cast<int>(esperada.size())) {
                EXPECT_EQ(indices[p], esperada[static_cast<std::size_t>(c)].second) << "row " << r << " place " << c;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(distancias[p]),
                          std::bit_cast<std::uint32_t>(esperada[static_cast<std::size_t>(c)].first));
            } else {
                EXPECT_EQ(indices[p], -1);
                EXPECT_TRUE(std::isnan(distancias[p]));
            }
        }
    }
}

TEST(Neighbours, EqualABruteForceSearchOfTheMatrix) {
    std::mt19937 azar(23);
    // Distances from a handful of values, so that ties are everywhere; rows longer and
    // shorter than K; NaN and 10000 (a pair without a candidate) among them.
    const struct {
        int L, K;
        bool con_nan;
    } casos[] = {{1, 3, false}, {2, 1, false},  {4, 5, false},  {30, 1, false},
                 {30, 4, true}, {61, 29, true}, {61, 60, false}};
    for (const auto& c : casos) {
        std::vector<float> m(static_cast<std::size_t>(c.L) * (c.L - 1) / 2);
        std::uniform_int_distribution<int> valor(0, 7);
        for (float& d : m) {
            const int v = valor(azar);
            d = v == 7 ? (c.con_nan ? std::numeric_limits<float>::quiet_NaN() : 10000.0f)
                       : 0.125f * static_cast<float>(v);
        }
        SCOPED_TRACE(testing::Message() << "L=" << c.L << " K=" << c.K);
        comprobar(c.L, c.K, m, azar());
    }
}

}  // namespace
