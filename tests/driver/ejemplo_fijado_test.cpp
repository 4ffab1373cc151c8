// The bundled example, pinned: both result files and the whole console text, byte for byte,
// whatever way it is run.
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
    "#            fragmentos qu\xEDmicos de mol\xE9"
    "culas con forma de anillo             #\n"
    "#                                                                             #\n"
    "#                                                                             #\n"
    "#           anillos: comparaci\xF3n de la forma de fragmentos anulares           #\n"
    "#                              Diciembre de 2026                              #\n"
    "#                                                                             #\n"
    "###############################################################################\n";

std::string fijado(const std::string& nombre) {
    return leer_archivo_completo(std::string(ANILLOS_EXPECTED) + "/" + nombre);
}

// The start positions of a pinned pair of files, as the dialogue and the options give them.
struct Inicios {
    const char* respuestas;  // answers to the start-position questions
    const char* opcion;      // the value of -s
    const char* fijados;     // prefix of the pinned files
};

// One way of running the example: each row takes a path of its own through the program.
struct Ajuste {
    const char* que;
    std::string omp_hilos;
    const char* glibc_tunables = "";
    const char* escalar = "";
    bool linea = false;         // from the command line instead of the dialogue
    const char* max = nullptr;  // with --max, else the capacity from the file's size
};

// Every setting with s = 1 and s = 1..6: both result files, and the whole console text of a
// dialogue or the summary of a command-line run.
TEST(PinnedExample, EverySettingGivesThePinnedFiles) {
    const Inicios inicios[] = {
        {"1\n1\n", "1", "example_rings6__s1"},
        {"6\n1\n2\n3\n4\n5\n6\n", "1-6", "example_rings6__s1-6"},
    };
    const std::string ejemplo = std::string(ANILLOS_EXAMPLES) + "/anillos6.txt";
    const Ajuste ajustes[] = {
        {"the dialogue on one thread", "1"},
        {"the dialogue on every core", std::to_string(std::thread::hardware_concurrency())},
        // glibc picks its pow, sin and cos for the CPU at start-up; without AVX2 and FMA it
        // takes the SSE2 versions, whose doubles differ from the FMA ones for many arguments.
        {"glibc's functions without AVX2 and FMA", "2", "glibc.cpu.hwcaps=-AVX2,-FMA"},
        {"the scalar angle search", "2", "", "1"},
        {"the options, capacity from the file's size", "2", "", "", true},
        {"the options with --max", "2", "", "", true, "27"},
    };
    for (const Ajuste& a : ajustes)
        for (const Inicios& caso : inicios) {
            SCOPED_TRACE(std::string(a.que) + ", " + caso.fijados);
            CarpetaTemporal carpeta;
            OpcionesEjecucion opciones;
            opciones.omp_hilos = a.omp_hilos;
            opciones.glibc_tunables = a.glibc_tunables;
            opciones.escalar = a.escalar;
            if (a.linea) {
                opciones.argumentos = {"-n", "6", "-s", caso.opcion, "-i", ejemplo, "-o", "res"};
                if (a.max != nullptr) opciones.argumentos.insert(opciones.argumentos.end(), {"--max", a.max});
            }
            const Corrida r = ejecutar_anillos(
                carpeta.ruta(), a.linea ? "" : std::string("6\n100\n") + caso.respuestas + ejemplo + "\nres\n\n\n",
                opciones);
            ASSERT_EQ(r.estado, 0) << r.errores;
            if (a.linea) {
                EXPECT_EQ(r.salida, "moleculas: 27\npares: 351\nlista: res.txt\ndetalle: res_detalle.txt\n");
                EXPECT_NE(r.errores.find("Pares a comparar: 351;"), std::string::npos) << r.errores;
                EXPECT_NE(r.errores.find("Fin: 27 moleculas, 351 pares, "), std::string::npos) << r.errores;
                EXPECT_NE(r.errores.find("'res.txt' 2.7 KiB"), std::string::npos) << r.errores;
            } else {
                EXPECT_EQ(r.errores, "");
                EXPECT_EQ(r.salida, cabecera_fijada + fijado(std::string(caso.fijados) + ".console.txt"));
            }
            EXPECT_EQ(carpeta.leer("res.txt"), fijado(std::string(caso.fijados) + ".txt"));
            EXPECT_EQ(carpeta.leer("res_detalle.txt"), fijado(std::string(caso.fijados) + "_detalle.txt"));
        }
}

}  // namespace
