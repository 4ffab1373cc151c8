// Pairs computed on several threads come out exactly as one thread computes them.
#include "engine/pares.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "output/entrada_par.hpp"
#include "pares/orden_pares.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "support/anillos_de_prueba.hpp"
#include "support/anillos_en_memoria.hpp"
#include "support/ejecucion.hpp"
#include "support/estado_de_prueba.hpp"

using namespace anillos;

namespace {

// Runs the pair computation through callbacks that stand in for the program's output stage, then
// through the whole program, and compares the text produced with one thread and with four. The
// in-memory tests fill the rings first, set the thread count, and let the callback write each
// block to temporary files that are read back as strings. One callback throws instead, to follow
// an error out to the caller. The last test repeats the comparison on a run's standard output and
// its two files.
constexpr int L_de_prueba = 5;

struct Salida {
    std::FILE* lista;
    std::FILE* detalle;
    // Lives as long as the run, not the block, so a pair without a distance can inherit the
    // condition of a pair delivered in an earlier block.
    ResultadoPar registro;
};

bool a_archivos(void* contexto, const BloquePares& b) {
    Salida* s = static_cast<Salida*>(contexto);
    EXPECT_EQ(b.sin_texto, b.n);  // this engine formats nothing
    // A block names only its first pair; the others follow by stepping these copies once per
    // result, so skipping a step would mislabel the rest of the block.
    int i = b.i, j = b.j;
    for (long long k = 0; k < b.n; ++k) {
        // The record is updated before the entry is written, because the entry prints the
        // condition held after this pair.
        anotar_registro(b.resultados[k], &s->registro);
        escribir_entrada(s->lista, s->detalle, i, j, b.resultados[k], s->registro);
        siguiente_par(L_de_prueba, &i, &j);
    }
    return true;
}

// Takes over the stream: it is closed here, which also deletes a tmpfile, so each stream can be
// read only once.
std::string contenido(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// Rings written straight into If: molecules 1 and 3 are not-a-number, so no condition of
// their pairs comes below the starting distance.
class PairsInMemory : public ::testing::Test {
protected:
    static constexpr int L = L_de_prueba;
    EstadoDePrueba estado{6, L, {1, 4}, 4};
    void SetUp() override {
        llenar_hexagonos(L, 7, [](int k) { return k == 1 || k == 3; });
    }
    std::pair<std::string, std::string> calcular(int hilos) {
        omp_set_num_threads(hilos);
        Salida s{std::tmpfile(), std::tmpfile(), {}};
        EXPECT_TRUE(calcular_pares(L, a_archivos, &s));
        std::string lista = contenido(s.lista), detalle = contenido(s.detalle);
        return {lista, detalle};
    }
};

TEST_F(PairsInMemory, PairWithoutDistanceKeepsThePreviousRecord) {
    const auto [lista, detalle] = calcular(1);
    std::istringstream entradas(detalle);
    // The first pair, (0, 1), includes molecule 1 and has no predecessor, so its entry must show
    // this starting condition.
    std::string linea, anterior_condicion = "s=1, v=0, a=0, b=0, gamma=0.0000";
    int pares = 0;
    while (std::getline(entradas, linea)) {
        if (linea.empty()) continue;
        ++pares;
        // Reading one character per index works only while L is at most 10.
        const int i = linea[0] - '0', j = linea[2] - '0';
        const std::string d = linea.substr(linea.find("d: ") + 3, linea.find(',') - linea.find("d: ") - 3);
        const std::string condicion = linea.substr(linea.find("s="));
        if (i == 1 || i == 3 || j == 1 || j == 3) {
            EXPECT_EQ(d, "10000.00000") << linea;
            EXPECT_EQ(condicion, anterior_condicion) << linea;
        } else {
            EXPECT_LT(std::stod(d), 1.0) << linea;
        }
        // Carried forward after every pair, with or without a distance, so a run of lost pairs
        // must repeat the last condition found.
        anterior_condicion = condicion;
    }
    EXPECT_EQ(pares, L * (L - 1) / 2);
    EXPECT_EQ(lista.substr(0, 12), "10000.00000\n");
}

TEST_F(PairsInMemory, SameBytesWithOneAndFourThreads) {
    const auto uno = calcular(1);
    const auto cuatro = calcular(4);
    EXPECT_EQ(uno.first, cuatro.first);
    EXPECT_EQ(uno.second, cuatro.second);
}

// A failure on the delivering thread stops every thread and reaches the caller as it was raised.
bool fallar_en_el_par_5(void* contexto, const BloquePares& b) {
    int* entregados = static_cast<int*>(contexto);
    // Counts pairs, not blocks, so the throw comes at the fifth pair however the results are
    // divided.
    for (long long k = 0; k < b.n; ++k)
        if (++*entregados == 5) throw ErrorFatal("sin disco");
    return true;
}

TEST_F(PairsInMemory, AFailureReachesTheCallerAndStopsEveryThread) {
    omp_set_num_threads(4);
    int entregados = 0;
    try {
        calcular_pares(L, fallar_en_el_par_5, &entregados);
        ADD_FAILURE() << "no error reached the caller";
    } catch (const ErrorFatal& e) {
        EXPECT_STREQ(e.what(), "sin disco");
    }
    // A higher count would mean that the callback was called again after it had thrown.
    EXPECT_EQ(entregados, 5);
    // The threads are free again and compute the next run in full.
    EXPECT_EQ(calcular(4), calcular(1));
}

TEST(PairsInARun, OneAndFourThreadsGiveTheSameThreeOutputs) {
    CarpetaTemporal carpeta;
    const int L = 40;
    carpeta.escribir("datos.txt", conjunto_aleatorio(L, 2026));
    // Both runs share these answers and differ only in the output name added after them and in the
    // thread count.
    const std::string dialogo = "6\n100\n3\n1 3 5\ndatos.txt\n";
    OpcionesEjecucion uno, cuatro;
    uno.omp_hilos = "1";
    cuatro.omp_hilos = "4";
    const Corrida r1 = ejecutar_anillos(carpeta.ruta(), dialogo + "uno\n\n", uno);
    const Corrida r4 = ejecutar_anillos(carpeta.ruta(), dialogo + "cuatro\n\n", cuatro);
    ASSERT_EQ(r1.estado, 0) << r1.errores;
    ASSERT_EQ(r4.estado, 0) << r4.errores;
    // Holds only while standard output mentions neither the output name nor the number of threads.
    EXPECT_EQ(r1.salida, r4.salida);
    const std::string lista = carpeta.leer("uno.txt");
    EXPECT_EQ(lista, carpeta.leer("cuatro.txt"));
    const std::string detalle = carpeta.leer("uno_detalle.txt");
    EXPECT_EQ(detalle, carpeta.leer("cuatro_detalle.txt"));

    // Pair (i, j) stands on line i(2L - i - 1)/2 + (j - i) of the list, with the detail's distance.
    std::vector<std::string> lineas;
    std::istringstream l(lista);
    for (std::string s; std::getline(l, s);) lineas.push_back(s);
    ASSERT_EQ(lineas.size(), static_cast<std::size_t>(L * (L - 1) / 2));
    std::istringstream d(detalle);
    int entradas = 0;
    for (std::string s; std::getline(d, s);) {
        if (s.empty()) continue;
        int i = 0, j = 0;
        ASSERT_EQ(std::sscanf(s.c_str(), "%d %d:", &i, &j), 2) << s;
        EXPECT_EQ(s.substr(s.find(':') + 1, s.find(' ', s.find(':')) - s.find(':') - 1), "anillo_" + std::to_string(i));
        // Counted from 1, hence the linea - 1 below. With L = 40, pair (0, 1) gives 1, (1, 2)
        // gives 39 + 1 = 40 and (38, 39) gives 779 + 1 = 780, the last line.
        const std::size_t linea = static_cast<std::size_t>(i * (2 * L - i - 1) / 2 + (j - i));
        // Seven characters are one digit, the point and five decimals, so this also requires every
        // distance here to be below 10.
        EXPECT_EQ(s.substr(s.find("d: ") + 3, 7), lineas[linea - 1]) << s;
        ++entradas;
    }
    // Without this count, a detail file cut short would pass the loop unnoticed.
    EXPECT_EQ(entradas, L * (L - 1) / 2);
}

}  // namespace
