// The grammar of the data file: every accepted way of writing the same records reads the same.
#include "input/registros.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/estado.hpp"
#include "support/estado_de_prueba.hpp"
#include "support/registros_cod.hpp"

namespace {

std::string con(const char* s) { return s; }

struct Lectura {
    bool bien;
    ErrorDatos error;
    int leidas;
    std::vector<std::string> nombres;
    std::vector<float> coordenadas;
};

Lectura leer(const std::string& datos, int n = 6, int capacidad = 10) {
    const EstadoDePrueba estado(n, capacidad);
    Lectura l;
    l.bien = leer_registros(datos.data(), datos.size(), &l.error);
    l.leidas = leidas;
    for (int k = 0; l.bien && k < leidas; ++k) {
        const char* ranura = ranura_nombre(k);
        const char* fin = static_cast<const char*>(std::memchr(ranura, ';', 212));
        l.nombres.emplace_back(ranura, fin);
        l.coordenadas.insert(l.coordenadas.end(), ranura_molecula(k), ranura_molecula(k) + 3 * N);
    }
    return l;
}

TEST(DataFileGrammar, EverySeparatorVariantReadsTheSame) {
    auto pyc = [](int) { return con(";"); };
    const std::string canonico =
        registro("COD1512116_O1-C16", celda1, coord1, pyc) + "\n" + registro("COD2100348", celda2, coord2, pyc) + "\n";
    const Lectura referencia = leer(canonico);
    ASSERT_TRUE(referencia.bien) << referencia.error.motivo;
    ASSERT_EQ(referencia.leidas, 2);
    EXPECT_EQ(referencia.nombres[1], "COD2100348");

    auto dos = [](auto sep, const std::string& entre = "\n") {
        return registro("COD1512116_O1-C16", celda1, coord1, sep) + entre + registro("COD2100348", celda2, coord2, sep);
    };
    struct Caso {
        const char* que;
        std::string datos;
    } casos[] = {
        {"sin salto de linea al final", dos(pyc)},
        {"comas", dos([](int) { return con(","); }) + "\n"},
        {"barras", dos([](int) { return con("|"); }) + "\n"},
        {"mezclados", dos([](int n) { return con(n % 3 == 0 ? ";" : n % 3 == 1 ? "," : "|"); }) + "\n"},
        {"blancos alrededor", dos([](int n) { return con(n == 6 ? ";" : " ;\t "); }) + "\n"},
        {"blancos tambien tras gamma", dos([](int) { return con("  ;  "); }) + "\n"},
        {"salto de linea tras gamma", dos([](int n) { return con(n == 6 ? "\n" : ";"); }) + "\n"},
        {"salto de linea y blancos tras gamma", dos([](int n) { return con(n == 6 ? "\n   " : ";"); }) + "\n"},
        {"lineas en blanco entre registros y al final", dos(pyc, "\n\n \n\t\n") + "\n\n  \n"},
        {"un atomo por linea", dos([](int n) { return con(n >= 6 && n % 3 == 0 ? ";\n" : ";"); }) + "\n"},
        {"fin de linea de Windows", dos(pyc, "\r\n") + "\r\n"},
    };
    for (const Caso& caso : casos) {
        const Lectura l = leer(caso.datos);
        ASSERT_TRUE(l.bien) << caso.que << ": " << l.error.motivo;
        EXPECT_EQ(l.leidas, 2) << caso.que;
        EXPECT_EQ(l.nombres, referencia.nombres) << caso.que;
        EXPECT_EQ(l.coordenadas, referencia.coordenadas) << caso.que;
    }
}

TEST(DataFileGrammar, NumberFormsThatPercentFReads) {
    auto pyc = [](int) { return con(";"); };
    const Lectura referencia = leer(registro("x", celda2, coord2, pyc));
    const char* const celda_exp[6] = {"7.287e0", "+9.2", "0.6688E1", "9e1", "90.", "90.00000"};
    const Lectura l = leer(registro("x", celda_exp, coord2, pyc));
    ASSERT_TRUE(l.bien) << l.error.motivo;
    EXPECT_EQ(l.coordenadas, referencia.coordenadas);
}

TEST(DataFileGrammar, Names) {
    auto pyc = [](int) { return con(";"); };
    const std::string largo211(211, 'n');
    struct Caso {
        std::string datos;
        std::vector<std::string> nombres;
    } casos[] = {
        {registro("", celda2, coord2, pyc), {""}},
        {registro("con blancos dentro ", celda2, coord2, pyc), {"con blancos dentro "}},
        {" \n" + registro("primero", celda2, coord2, pyc) + "\n\n  " + registro("segundo", celda2, coord2, pyc),
         {" \nprimero", "segundo"}},
        {registro(largo211, celda2, coord2, pyc), {largo211}},
    };
    for (const Caso& caso : casos) {
        const Lectura l = leer(caso.datos);
        ASSERT_TRUE(l.bien) << l.error.motivo;
        EXPECT_EQ(l.nombres, caso.nombres);
    }
}

TEST(DataFileGrammar, ExactlyMaxRecords) {
    auto pyc = [](int) { return con(";"); };
    std::string datos;
    for (int k = 0; k < 3; ++k) datos += registro("r" + std::to_string(k), celda1, coord1, pyc) + "\n";
    EXPECT_EQ(leer(datos, 6, 3).leidas, 3);
    const Lectura l = leer(datos, 6, 2);
    EXPECT_FALSE(l.bien);
    EXPECT_EQ(l.error.registro, 3);
    EXPECT_EQ(l.error.linea, 3);
}

TEST(DataFileGrammar, CellScaleDoesNotChangeTheNormalisedRing) {
    // The extremes that single precision still normalises: bonds of about 1e-18 and 1e19.
    auto pyc = [](int) { return con(";"); };
    const Lectura referencia = leer(registro("x", celda2, coord2, pyc));
    ASSERT_TRUE(referencia.bien) << referencia.error.motivo;
    for (const char* exponente : {"e-18", "e19"}) {
        const std::string a = std::string("7.287") + exponente, b = std::string("9.2") + exponente,
                          c = std::string("6.688") + exponente;
        const char* const celda[6] = {a.c_str(), b.c_str(), c.c_str(), "90", "90", "90"};
        const Lectura l = leer(registro("x", celda, coord2, pyc));
        ASSERT_TRUE(l.bien) << exponente << ": " << l.error.motivo;
        ASSERT_EQ(l.coordenadas.size(), referencia.coordenadas.size());
        for (std::size_t e = 0; e < l.coordenadas.size(); ++e)
            EXPECT_NEAR(l.coordenadas[e], referencia.coordenadas[e], 1e-5) << exponente << " " << e;
    }
}

TEST(DataFileGrammar, AVeryLargeCellWithTheRingInItsFarCornerIsRead) {
    // The planar ring in a cell 300 times larger (edges of 2000 to 2800 A, as in the
    // largest macromolecular crystals), its fractional coordinates near 1: the same ring,
    // up to the rounding of coordinates of 2000 A.
    auto pyc = [](int) { return con(";"); };
    const Lectura referencia = leer(registro("x", celda2, coord2, pyc));
    ASSERT_TRUE(referencia.bien) << referencia.error.motivo;
    std::string numeros[24];
    const char* campos[24];
    for (int n = 0; n < 24; ++n) {
        char b[32];
        const double v = std::strtod(n < 6 ? celda2[n] : coord2[n - 6], nullptr);
        std::snprintf(b, sizeof b, "%.9g", n < 3 ? v * 300 : n < 6 ? v : 0.99 + v / 300);
        numeros[n] = b;
        campos[n] = numeros[n].c_str();
    }
    const Lectura l = leer(registro("x", campos, campos + 6, pyc));
    ASSERT_TRUE(l.bien) << l.error.motivo;
    ASSERT_EQ(l.coordenadas.size(), referencia.coordenadas.size());
    for (std::size_t e = 0; e < l.coordenadas.size(); ++e) EXPECT_NEAR(l.coordenadas[e], referencia.coordenadas[e], 1e-3) << e;
}

TEST(DataFileGrammar, OtherRingSizes) {
    // N = 3: the first nine coordinates of the planar ring, read as a triangle, come out
    // normalised: centred, in its own plane (z = 0) and with a mean bond length of 1.
    const std::string datos = "tri;7.287;9.2;6.688;90;90;90;-0.0537;0.1425;0.0097;0.084;0.0924;0.1373;0.1343;-0.0521;0.1235\n";
    const Lectura l = leer(datos, 3);
    ASSERT_TRUE(l.bien) << l.error.motivo;
    ASSERT_EQ(l.coordenadas.size(), 9u);
    double centro[3] = {0, 0, 0}, perimetro = 0;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3;
        double cuadrado = 0;
        for (int q = 0; q < 3; ++q) {
            centro[q] += l.coordenadas[3 * a + q] / 3.0;
            const double d = l.coordenadas[3 * a + q] - l.coordenadas[3 * b + q];
            cuadrado += d * d;
        }
        perimetro += std::sqrt(cuadrado);
        EXPECT_NEAR(l.coordenadas[3 * a + 2], 0.0, 1e-6) << "atom " << a;
    }
    for (double c : centro) EXPECT_NEAR(c, 0.0, 1e-6);
    EXPECT_NEAR(perimetro / 3, 1.0, 1e-6);
    // The six-ring's record is no triangle: its 10th coordinate is left over.
    EXPECT_FALSE(leer(registro_plano(), 3).bien);
}

}  // namespace
