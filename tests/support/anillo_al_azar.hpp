// Random puckered rings about the origin, for the tests that compare one path with another.
#pragma once

#include <cmath>
#include <random>
#include <vector>

// How much a ring is distorted: of each atom's angle on the circle, of its x and y, of its z.
struct Desorden {
    double angulo, plano, altura;
};

// N atoms on a circle whose chords are 2 * `medio_enlace`, alternately `pliegue` above and
// below its plane, each moved at random by up to `ruido`: x, y, z in ring order.
inline std::vector<double> anillo_al_azar(int atomos, std::mt19937& azar, double medio_enlace, double pliegue,
                                          Desorden ruido) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const double radio = medio_enlace / std::sin(3.14159265358979 / atomos);
    std::vector<double> xyz;
    for (int a = 0; a < atomos; ++a) {
        const double t = 2 * 3.14159265358979 * a / atomos + ruido.angulo * u(azar);
        xyz.push_back(radio * std::cos(t) + ruido.plano * u(azar));
        xyz.push_back(radio * std::sin(t) + ruido.plano * u(azar));
        xyz.push_back(pliegue * ((a % 2 == 0) ? 1 : -1) + ruido.altura * u(azar));
    }
    return xyz;
}

// The same ring in single precision, as a block of If holds it.
inline std::vector<float> bloque_al_azar(int atomos, std::mt19937& azar, double medio_enlace, double pliegue,
                                         Desorden ruido) {
    const std::vector<double> xyz = anillo_al_azar(atomos, azar, medio_enlace, pliegue, ruido);
    return std::vector<float>(xyz.begin(), xyz.end());
}
