// A pair's entry as text: byte for byte what the formats "%.5f\n" and
// "%d %d:%s %s;\td: %.5f, s=%d, v=%d, a=%d, b=%d, gamma=%.4f\n\n" print.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pares/entrada_par.hpp"
#include "state/estado.hpp"
#include "support/estado_de_prueba.hpp"

using namespace anillos;

namespace {

std::string con_printf(const char* formato, double x) {
    char b[128];
    std::snprintf(b, sizeof b, formato, x);
    return b;
}

// Distances and angles at the edges of rounding (exact decimal ties, values one float step
// from them), of range (zero of both signs, the least subnormal, the largest float), and not
// finite; then floats of every magnitude at random, as bit patterns.
TEST(EntradaPar, TextIsWhatPrintfWrites) {
    EstadoDePrueba estado(6, 40000);
    std::snprintf(ranura_nombre(0), 212, ";");  // an empty name
    std::snprintf(ranura_nombre(3), 212, "C6H12 anillo;");
    const std::string largo = std::string(211, 'x') + ";";  // the longest name fills its slot
    std::memcpy(ranura_nombre(39999), largo.data(), largo.size());
    std::vector<float> valores = {0.0f,
                                  -0.0f,
                                  0x1p-6f,  // 0.015625: a tie at five decimals, rounded to even
                                  0x1p-5f,  // 0.03125: a tie at four
                                  0.000005f,
                                  0.00005f,
                                  std::nextafter(0x1p-6f, 1.0f),
                                  std::nextafter(0x1p-6f, 0.0f),
                                  -0.0001f,
                                  6.2833f,
                                  2.4f,
                                  10000.0f,
                                  std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::max(),
                                  -std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  -std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 azar(29);
    for (int k = 0; k < 20000; ++k) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(azar()));
        if (std::isfinite(x)) valores.push_back(k % 2 == 0 ? x : std::ldexp(std::fabs(x), -std::ilogb(x) - 1 + k % 12));
    }
    for (std::size_t k = 0; k < valores.size(); ++k) {
        ResultadoPar par{}, registro{};
        par.d = valores[k];
        registro.gamma = valores[valores.size() - 1 - k];
        registro.u = static_cast<int>(k % 6), registro.v = static_cast<int>(k % 2), registro.a = 1, registro.b = 0;
        const int i = k % 2 == 0 ? 3 : 0, j = k % 3 == 0 ? 39999 : 3;
        char lista[largo_lista_max], detalle[largo_detalle_max];
        unsigned largo_lista = 0, largo_detalle = 0;
        formatear_entrada(i, j, par, registro, lista, &largo_lista, detalle, &largo_detalle);
        const std::string nombre_i = i == 3 ? "C6H12 anillo" : "", nombre_j = j == 3 ? "C6H12 anillo" : std::string(211, 'x');
        char esperado[largo_detalle_max];
        std::snprintf(esperado, sizeof esperado, "%d %d:%s %s;\td: %.5f, s=%d, v=%d, a=%d, b=%d, gamma=%.4f\n\n", i, j,
                      nombre_i.c_str(), nombre_j.c_str(), static_cast<double>(par.d), registro.u + 1, registro.v,
                      registro.a, registro.b, static_cast<double>(registro.gamma));
        ASSERT_EQ(std::string(lista, largo_lista), con_printf("%.5f\n", static_cast<double>(par.d))) << valores[k];
        ASSERT_EQ(std::string(detalle, largo_detalle), esperado) << valores[k];
    }
}

}  // namespace
