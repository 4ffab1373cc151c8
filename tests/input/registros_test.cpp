// The grammar of the data file: every accepted way of writing the same records reads the same.
#include "input/registros.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/estado.hpp"
#include "support/estado_de_prueba.hpp"
#include "support/registros_cod.hpp"

using namespace anillos;

namespace {

std::string con(const char* s) { return s; }

struct Lectura {
    bool bien;
    ErrorDatos error;
    int leidas;
    std::vector<std::string> nombres;
    std::vector<float> coordenadas;
};

// Reads `datos` from memory or, with `de_archivo`, as an open file read in pieces.
Lectura leer(const std::string& datos, int n = 6, int capacidad = 10, bool de_archivo = false) {
    const EstadoDePrueba estado(n, capacidad);
    Lectura l;
    if (de_archivo) {
        std::FILE* f = fmemopen(const_cast<char*>(datos.data()), datos.size(), "r");
        if (f == nullptr) throw std::runtime_error("fmemopen");
        l.bien = leer_registros(f, &l.error);
        std::fclose(f);
    } else {
        l.bien = leer_registros(datos.data(), datos.size(), &l.error);
    }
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
        {"mezclados", dos([](int n) { return con(n % 3 == 0   ? ";"
                                                 : n % 3 == 1 ? ","
                                                              : "|"); }) + "\n"},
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
        {" \t" + registro("primero", celda2, coord2, pyc) + "\n\n  " + registro("segundo", celda2, coord2, pyc),
         {" \tprimero", "segundo"}},
        {registro(largo211, celda2, coord2, pyc), {largo211}},
        // Empty lines before the first record are passed over as those between records are.
        {"\n\r\n" + registro("tras lineas vacias", celda2, coord2, pyc), {"tras lineas vacias"}},
        // A UTF-8 byte-order mark is skipped; the same bytes later, or only the first two of
        // them, are part of the name.
        {"\xEF\xBB\xBF" + registro("primero", celda2, coord2, pyc), {"primero"}},
        {"\xEF\xBB\xBF" + registro("\xEF\xBB\xBF"
                                   "dos",
                                   celda2, coord2, pyc),
         {"\xEF\xBB\xBF"
          "dos"}},
        {"\xEF\xBB" + registro("x", celda2, coord2, pyc), {"\xEF\xBBx"}},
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

// A number is read in bounded memory whatever its length, and still rounds as strtof rounds
// the whole text: halfway between two floats, a nonzero digit far beyond the 200th
// significant one decides the way.
TEST(DataFileGrammar, NumbersOfAnyLengthRoundAsTheirWholeText) {
    auto pyc = [](int) { return con(";"); };
    const float a = 7.287f;
    char medio[64];  // exactly halfway between a and the next float up
    std::snprintf(medio, sizeof medio, "%.40f", (static_cast<double>(a) + std::nextafter(a, 10.0f)) / 2);
    std::string exacto(medio);
    exacto.erase(exacto.find_last_not_of('0') + 1);
    std::string por_debajo = exacto;
    por_debajo.back() = static_cast<char>(por_debajo.back() - 1);
    const std::string ceros(400, '0'), nueves(400, '9');
    const std::string casos[] = {
        exacto,
        exacto + ceros + "1",
        por_debajo + nueves,
        "0." + ceros + "7287e401",
        "7287" + ceros + "e-403",
        "7.287e" + ceros + "0",
    };
    ASSERT_NE(std::strtof(casos[1].c_str(), nullptr), std::strtof(casos[2].c_str(), nullptr));
    for (const std::string& texto : casos) {
        char corto[32];
        std::snprintf(corto, sizeof corto, "%.9g", static_cast<double>(std::strtof(texto.c_str(), nullptr)));
        const char* const largo[6] = {texto.c_str(), "9.2", "6.688", "90", "90", "90"};
        const char* const referencia[6] = {corto, "9.2", "6.688", "90", "90", "90"};
        const Lectura l = leer(registro("x", largo, coord2, pyc), 6, 10, true);
        const Lectura r = leer(registro("x", referencia, coord2, pyc));
        ASSERT_TRUE(l.bien) << texto.substr(0, 40) << ": " << l.error.motivo;
        EXPECT_EQ(l.coordenadas, r.coordenadas) << texto.substr(0, 40) << " read as " << corto;
    }
}

// A file is read in pieces: records, names and numbers that straddle two pieces read as they
// do from memory, and an error far into the file names the same record and line.
TEST(DataFileGrammar, AFileReadInPiecesReadsAsInMemory) {
    auto pyc = [](int) { return con(";"); };
    std::string datos;
    for (int k = 0; static_cast<int>(datos.size()) < 3 * (1 << 16); ++k)
        datos += registro("anillo " + std::string(static_cast<std::size_t>(k % 97), 'n'), k % 2 ? celda1 : celda2,
                          k % 2 ? coord1 : coord2, pyc) +
                 "\n";
    const int registros = static_cast<int>(std::count(datos.begin(), datos.end(), '\n'));
    const Lectura memoria = leer(datos, 6, registros), archivo = leer(datos, 6, registros, true);
    ASSERT_TRUE(archivo.bien) << archivo.error.motivo;
    EXPECT_EQ(archivo.leidas, registros);
    EXPECT_EQ(archivo.nombres, memoria.nombres);
    EXPECT_EQ(archivo.coordenadas, memoria.coordenadas);

    const std::string malo = datos + "roto;1;x\n";
    const Lectura m = leer(malo, 6, registros + 1), a = leer(malo, 6, registros + 1, true);
    ASSERT_FALSE(a.bien);
    EXPECT_EQ(a.error.registro, registros + 1);
    EXPECT_EQ(a.error.linea, registros + 1);
    EXPECT_EQ(a.error.motivo, m.error.motivo);
}

// A file whose reads fail (errno EIO) once `bytes` have been read, as a disk or a network
// file system fails under a reader.
struct FalloTras {
    std::string datos;
    std::size_t bytes, leidos = 0;
};

ssize_t leer_hasta_fallar(void* cookie, char* destino, std::size_t n) {
    FalloTras* f = static_cast<FalloTras*>(cookie);
    if (f->leidos == f->bytes) {
        errno = EIO;
        return -1;
    }
    n = std::min(n, f->bytes - f->leidos);
    std::memcpy(destino, f->datos.data() + f->leidos, n);
    f->leidos += n;
    return static_cast<ssize_t>(n);
}

// A read that fails is never the end of the file: whether it falls between two records or
// inside one, the reading fails and says so, on the line where it stopped, instead of
// keeping the records before it as if they were all.
TEST(DataFileGrammar, AReadErrorBetweenRecordsIsNoEndOfFile) {
    const std::string uno = registro_plano();
    const std::string datos = uno + uno + uno;
    for (const std::size_t bytes : {uno.size(), uno.size() + 40}) {
        FalloTras fallo{datos, bytes};
        std::FILE* f = fopencookie(&fallo, "r", {leer_hasta_fallar, nullptr, nullptr, nullptr});
        ASSERT_NE(f, nullptr);
        const EstadoDePrueba estado(6, 10);
        ErrorDatos error;
        const bool bien = leer_registros(f, &error);
        std::fclose(f);
        EXPECT_FALSE(bien) << "a read error after " << bytes << " bytes taken for the end of the file, " << leidas
                           << " records kept";
        EXPECT_EQ(error.motivo, "no se pudo leer el archivo hasta el final (error del sistema número 5)") << bytes;
        EXPECT_EQ(error.linea, 2) << bytes;
    }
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
    for (std::size_t e = 0; e < l.coordenadas.size(); ++e)
        EXPECT_NEAR(l.coordenadas[e], referencia.coordenadas[e], 1e-3) << e;
}

TEST(DataFileGrammar, OtherRingSizes) {
    // N = 3: the first nine coordinates of the planar ring, read as a triangle, come out
    // normalised: centred, in its own plane (z = 0) and with a mean bond length of 1.
    const std::string datos =
        "tri;7.287;9.2;6.688;90;90;90;-0.0537;0.1425;0.0097;0.084;0.0924;0.1373;0.1343;-0.0521;0.1235\n";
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
