// The whole program on both paths of the angle search (ANILLOS_ESCALAR=1 and lanes): the same
// bytes on random sets (the bundled example on both: tests/driver/ejemplo_fijado_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/anillo_al_azar.hpp"
#include "support/ejecucion.hpp"

namespace {

struct Salidas {
    std::string consola, lista, detalle;
};

// One run of the dialogue "N, 100 rings, the start positions, datos.txt" into result `nombre`.
Salidas ejecutar(const CarpetaTemporal& carpeta, int atomos, const std::string& inicios, int cuantos,
                 const std::string& datos, const std::string& nombre, const char* escalar) {
    OpcionesEjecucion opciones;
    opciones.escalar = escalar;
    opciones.omp_hilos = "2";
    const std::string dialogo = std::to_string(atomos) + "\n100\n" + std::to_string(cuantos) + "\n" + inicios + "\n" +
                                datos + "\n" + nombre + "\n\n";
    const Corrida r = ejecutar_anillos(carpeta.ruta(), dialogo, opciones);
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
    return {r.salida, carpeta.leer(nombre + ".txt"), carpeta.leer(nombre + "_detalle.txt")};
}

void mismos_bytes(const CarpetaTemporal& carpeta, int atomos, const std::string& inicios, int cuantos,
                  const std::string& datos, const std::string& caso) {
    const Salidas escalar = ejecutar(carpeta, atomos, inicios, cuantos, datos, caso + "_escalar", "1");
    const Salidas carriles = ejecutar(carpeta, atomos, inicios, cuantos, datos, caso + "_carriles", "0");
    EXPECT_EQ(carriles.consola, escalar.consola) << caso;
    EXPECT_EQ(carriles.lista, escalar.lista) << caso;
    EXPECT_EQ(carriles.detalle, escalar.detalle) << caso;
}

// One record: ring `xyz` (N rows of Cartesian coordinates in A) in a cubic cell of 10 A.
std::string registro(const std::string& nombre, const std::vector<double>& xyz) {
    std::string r = nombre + ";10.00000;10.00000;10.00000;90.00000;90.00000;90.00000";
    char numero[32];
    for (double c : xyz) std::snprintf(numero, sizeof numero, ";%.5f", 0.5 + c / 10.0), r += numero;
    return r + "\n";
}

// A puckered ring of N atoms with bonds of about 1.4 A, distorted at random.
std::vector<double> anillo(int atomos, std::mt19937& azar, double pliegue) {
    return anillo_al_azar(atomos, azar, 0.7, pliegue, {0.05, 0.1, 0.15});
}

TEST(Caminos, RandomSetsGiveTheSameBytesOnBothPaths) {
    CarpetaTemporal carpeta;
    std::mt19937 azar(5);
    for (int atomos : {5, 6, 7}) {
        std::string datos, inicios;
        for (int k = 0; k < 14; ++k) datos += registro("r" + std::to_string(k), anillo(atomos, azar, 0.3));
        for (int s = 1; s <= atomos; ++s) inicios += std::to_string(s) + " ";
        const std::string archivo = "azar" + std::to_string(atomos) + ".txt";
        carpeta.escribir(archivo, datos);
        mismos_bytes(carpeta, atomos, "1", 1, archivo, "azar" + std::to_string(atomos) + "_s1");
        mismos_bytes(carpeta, atomos, inicios, atomos, archivo, "azar" + std::to_string(atomos) + "_todas");
    }
}

// Identical records, mirror images, planar rings, a regular hexagon, copies renumbered from
// another atom or in the other direction, and a copy one unit of the last printed decimal
// away: many conditions reach equal or almost equal distances.
TEST(Caminos, ManyTiesGiveTheSameBytesOnBothPaths) {
    CarpetaTemporal carpeta;
    std::mt19937 azar(8);
    const std::vector<double> P = anillo(6, azar, 0.3);
    std::vector<double> espejo = P, plano = P, hexagono, desplazado, invertido, vecino = P;
    for (int a = 0; a < 6; ++a) {
        espejo[3 * a + 2] = -P[3 * a + 2];
        plano[3 * a + 2] = 0.0;
        const double t = 3.14159265358979 * a / 3;
        for (double c : {1.4 * std::cos(t), 1.4 * std::sin(t), 0.0}) hexagono.push_back(c);
        for (int q = 0; q < 3; ++q) {
            desplazado.push_back(P[static_cast<std::size_t>(3 * ((a + 2) % 6) + q)]);
            invertido.push_back(P[static_cast<std::size_t>(3 * ((6 - a) % 6) + q)]);
        }
    }
    vecino[4] += 1e-4;
    const std::vector<std::vector<double>> anillos = {P, P, espejo, plano, plano, hexagono, hexagono,
                                                       desplazado, invertido, vecino, espejo};
    std::string datos;
    for (std::size_t k = 0; k < anillos.size(); ++k) datos += registro("t" + std::to_string(k), anillos[k]);
    carpeta.escribir("empates.txt", datos);
    mismos_bytes(carpeta, 6, "1 2 3 4 5 6", 6, "empates.txt", "empates_todas");
    mismos_bytes(carpeta, 6, "3 1 3", 3, "empates.txt", "empates_313");
}

}  // namespace
