// The bundled example, pinned: both result files and the whole console text, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/ejecucion.hpp"

namespace {

// The ten banner lines as the program prints them (accented letters as Latin-1 bytes),
// written out here so that a banner that moves by one column is seen.
const std::string cabecera_fijada =
    "###############################################################################\n"
    "#                                                                             #\n"
    "#     Implementaci\xF3n de un algoritmo de superposici\xF3n tridimensional para     #\n"
    "#            fragmentos qu\xEDmicos de mol\xE9" "culas con forma de anillo             #\n"
    "#                                                                             #\n"
    "#                                                                             #\n"
    "#           anillos: comparaci\xF3n de la forma de fragmentos anulares           #\n"
    "#                              Diciembre de 2026                              #\n"
    "#                                                                             #\n"
    "###############################################################################\n";

std::string fijado(const std::string& nombre) {
    return leer_archivo_completo(std::string(ANILLOS_EXPECTED) + "/" + nombre);
}

struct Caso {
    const char* inicios;  // answers to the start-position questions
    const char* fijados;  // prefix of the pinned files
};

TEST(PinnedExample, ResultFilesAndConsoleAtOneThreadAndEveryCore) {
    const Caso casos[] = {
        {"1\n1\n", "example_rings6__s1"},
        {"6\n1\n2\n3\n4\n5\n6\n", "example_rings6__s1-6"},
    };
    const std::string todos = std::to_string(std::thread::hardware_concurrency());
    for (const Caso& caso : casos)
        for (const std::string& hilos : {std::string("1"), todos}) {
            SCOPED_TRACE(std::string(caso.fijados) + ", OMP_NUM_THREADS=" + hilos);
            CarpetaTemporal carpeta;
            OpcionesEjecucion opciones;
            opciones.omp_hilos = hilos;
            const Corrida r = ejecutar_anillos(
                carpeta.ruta(),
                std::string("6\n100\n") + caso.inicios + ANILLOS_EXAMPLES + "/anillos6.txt\nres\n\n\n", opciones);
            ASSERT_EQ(r.estado, 0) << r.errores;
            EXPECT_EQ(r.errores, "");
            EXPECT_EQ(r.salida, cabecera_fijada + fijado(std::string(caso.fijados) + ".console.txt"));
            EXPECT_EQ(carpeta.leer("res.txt"), fijado(std::string(caso.fijados) + ".txt"));
            EXPECT_EQ(carpeta.leer("res_detalle.txt"), fijado(std::string(caso.fijados) + "_detalle.txt"));
        }
}

}  // namespace
