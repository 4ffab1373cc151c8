// Runs from the command line through the real executable: statuses, messages, and result
// files byte for byte those of the dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ejecucion.hpp"

namespace {

// Starts the program itself on a line of options, in a temporary folder, and checks its exit
// status, standard output and standard error. Relative names such as malo.txt are looked up in
// that folder, while the example's path is set when the tests are built.
const std::string ejemplo = std::string(ANILLOS_EXAMPLES) + "/anillos6.txt";

// Standard input is empty, so a run that fell into the dialogue would meet the end of the input
// instead of waiting.
Corrida con_argumentos(const CarpetaTemporal& carpeta, std::vector<std::string> argumentos) {
    OpcionesEjecucion o;
    o.argumentos = std::move(argumentos);
    return ejecutar_anillos(carpeta.ruta(), "", o);
}

TEST(CommandLineRun, HelpAndVersionWithoutDialogue) {
    CarpetaTemporal carpeta;
    for (const char* a : {"--help", "--version"}) {
        const Corrida r = con_argumentos(carpeta, {a});
        EXPECT_EQ(r.estado, 0) << a;
        EXPECT_EQ(r.errores, "") << a;
        EXPECT_EQ(r.salida.find("\033"), std::string::npos) << "no screen clear";
        EXPECT_EQ(r.salida.find("###"), std::string::npos) << "no banner";
    }
    EXPECT_EQ(con_argumentos(carpeta, {"--version"}).salida, "anillos " ANILLOS_VERSION_ESPERADA "\n");
    // rfind from position 0 can match only at the very start of the text.
    EXPECT_EQ(con_argumentos(carpeta, {"--help"}).salida.rfind("Uso: anillos\n", 0), 0u);
}

// The files of a run from the options: tests/driver/ejemplo_fijado_test.cpp.

TEST(CommandLineRun, ErrorsWithTheirStatus) {
    CarpetaTemporal carpeta;
    carpeta.escribir("tomado.txt", "no tocar\n");
    // Two coordinates follow the six cell parameters, where N = 6 needs 3 x 6 = 18, so record 1 is
    // refused.
    carpeta.escribir("malo.txt", "uno;8;8;8;90;90;90;0.1;0.0\n");
    struct Caso {
        std::vector<std::string> args;
        // 2 when the line itself is wrong, 1 when it is well formed but its files or the memory do
        // not allow the run.
        int estado;
        std::string mensaje;
    } casos[] = {
        {{"-n", "6", "-s", "1"}, 2, "anillos: error: falta la opcion -i"},
        {{"-n", "2", "-s", "1", "-i", ejemplo, "-o", "r"}, 2, "2 no es valido aqui"},
        {{"-n", "6", "-s", "1-7", "-i", ejemplo, "-o", "r"}, 2, "-s '7'"},
        {{"--zz"}, 2, "opcion desconocida '--zz' (anillos --help explica las opciones)"},
        {{"-n", "6", "-s", "1", "-i", "nada.txt", "-o", "r"},
         1,
         "anillos: error: no se puede leer el archivo de datos 'nada.txt': el archivo no existe\n"},
        {{"-n", "6", "-s", "1", "-i", "malo.txt", "-o", "r"}, 1, "anillos: error: archivo de datos 'malo.txt', registro 1"},
        {{"-n", "6", "-s", "1", "--max", "3", "-i", ejemplo, "-o", "r"}, 1, "el archivo tiene mas de 3 anillos"},
        // Refused at once, before anything is read or computed.
        {{"-n", "6", "-s", "1", "--max", "2147483647", "-i", ejemplo, "-o", "r"}, 1, "no hay memoria para"},
        {{"-n", "6", "-s", "1", "-i", ejemplo, "-o", "tomado"}, 1, "anillos: error: el archivo 'tomado.txt' ya existe"},
    };
    for (const Caso& c : casos) {
        const Corrida r = con_argumentos(carpeta, c.args);
        EXPECT_EQ(r.estado, c.estado) << c.mensaje;
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "") << c.mensaje;
        // The rows share one folder, so an r.txt left by one would also disturb the later rows
        // that name r.
        EXPECT_FALSE(carpeta.existe("r.txt")) << c.mensaje;
    }
    // The status and message alone would not show whether the existing file had been overwritten.
    EXPECT_EQ(carpeta.leer("tomado.txt"), "no tocar\n");
}

}  // namespace
