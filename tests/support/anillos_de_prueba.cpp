// Data-file records of one puckered six-ring and of copies changed in known ways.
#include "support/anillos_de_prueba.hpp"

#include <cmath>
#include <cstdio>
#include <random>

// Writes one semicolon-separated line per ring: name, three cell edges, three angles, then x, y, z
// of six atoms as fractions of the cell. The fixed ring goes through two independent stages, first
// a change of its coordinates and then the choice of the row each atom is stored in, so a
// reflection and a reversal can be combined. The random set takes all its numbers from one seeded
// generator in a fixed order.
std::string registro_anillo(const std::string& nombre, Cambio cambio) {
    const double pi_ = 3.14159265358979323846;
    double atomos[6][3];
    for (int i = 0; i < 6; ++i) {
        const double t = pi_ / 3 * i;
        double x = 1.4 * std::cos(t), y = 1.4 * std::sin(t);
        double z = 0.2 * (i % 2 == 0 ? 1 : -1) + 0.1 * std::cos(2 * t) + 0.05 * std::sin(2 * t);
        if (cambio == Cambio::espejo || cambio == Cambio::espejo_invertido) z = -z;
        if (cambio == Cambio::volteado) y = -y, z = -z;
        double desplazamiento[3] = {5.0, 5.0, 5.0};
        if (cambio == Cambio::trasladado) desplazamiento[0] += 1.0, desplazamiento[1] -= 2.0, desplazamiento[2] += 0.5;
        int fila = i;
        // Atom i is stored in row fila, so the printed order is the inverse of this map. With (i +
        // 4) % 6, atom 2 goes to row 0 and atom 0 to row 4: the list starts at the third atom.
        if (cambio == Cambio::invertido || cambio == Cambio::espejo_invertido) fila = (6 - i) % 6;
        if (cambio == Cambio::desplazado2) fila = (i + 4) % 6;
        atomos[fila][0] = x + desplazamiento[0];
        atomos[fila][1] = y + desplazamiento[1];
        atomos[fila][2] = z + desplazamiento[2];
    }
    std::string r = nombre + ";10.0;10.0;10.0;90.0;90.0;90.0";
    char numero[32];
    for (auto& atomo : atomos)
        for (double c : atomo) {
            std::snprintf(numero, sizeof numero, ";%.9f", c / 10.0);
            r += numero;
        }
    return r + "\n";
}

std::string conjunto_aleatorio(int anillos, unsigned semilla) {
    std::mt19937 azar(semilla);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::string datos;
    char numero[48];
    for (int k = 0; k < anillos; ++k) {
        // Braced values are evaluated left to right, so edges (5 to 15) are drawn before angles
        // (80 to 110). Adding or moving a draw changes everything after it for the same seed.
        const double celda[6] = {5 + 10 * u(azar), 5 + 10 * u(azar), 5 + 10 * u(azar),
                                 80 + 30 * u(azar), 80 + 30 * u(azar), 80 + 30 * u(azar)};
        datos += "anillo_" + std::to_string(k);
        for (double c : celda) std::snprintf(numero, sizeof numero, ";%.5f", c), datos += numero;
        for (int a = 0; a < 6; ++a) {
            const double t = a * 3.14159265358979 / 3;
            const double x = 1.4 * std::cos(t) + 0.15 * (u(azar) - 0.5), y = 1.4 * std::sin(t) + 0.15 * (u(azar) - 0.5);
            const double z = 0.6 * (u(azar) - 0.5);
            // Rough fractional coordinates: the cell shears the ring, which only adds variety.
            for (double c : {0.3 + x / celda[0], 0.4 + y / celda[1], 0.5 + z / celda[2]})
                std::snprintf(numero, sizeof numero, ";%.5f", c), datos += numero;
        }
        datos += "\n";
    }
    return datos;
}
