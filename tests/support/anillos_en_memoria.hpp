// Rings written straight into the working state, for the tests of the engines and the writer.
#pragma once

#include <cmath>
#include <cstdio>
#include <random>

#include "state/estado.hpp"

using namespace anillos;

// Puckered, distorted hexagons named "m<k>" in the first `L` slots of If and of the names
// (the working state reserved for N = 6 and at least L rings), and leidas = L. The rings for
// which `sin_distancia(k)` holds are not-a-number: no condition of their pairs comes below
// the starting distance, so each of those pairs shows the record of the pair before it.
template <typename SinDistancia>
void llenar_hexagonos(int L, unsigned semilla, SinDistancia sin_distancia) {
    std::mt19937 azar(semilla);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    for (int k = 0; k < L; ++k) {
        std::snprintf(ranura_nombre(k), static_cast<std::size_t>(long_max_nombre), "m%d;", k);
        for (int a = 0; a < 6; ++a) {
            const double t = a * 3.14159265358979 / 3;
            float* atomo = ranura_molecula(k) + 3 * a;
            atomo[0] = static_cast<float>(std::sin(t)) + u(azar);
            atomo[1] = static_cast<float>(std::cos(t)) + u(azar);
            atomo[2] = u(azar);
            if (sin_distancia(k)) atomo[0] = std::nanf("");
        }
    }
    leidas = L;
}
