// The two result files of whole runs, byte for byte, and the names they are given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/anillos_de_prueba.hpp"
#include "support/ejecucion.hpp"

namespace {

// Runs the whole program in a temporary folder with its dialogue answered from a string, then
// compares the result files, the console text and the exit status. Each test first writes the
// rings, so that datos.txt is there when the answers name it. The answers must keep the order of
// the questions: the ring limit, the number of start positions and the positions come before the
// data file and the result base. Most expected distances are zero because the rings are altered
// copies of one another, which leaves the reported condition as the thing under test.
std::string entrada(const std::string& inicios, const std::string& base) {
    return "6\n10\n" + inicios + "\ndatos.txt\n" + base + "\n\n";
}

// `cuantos` copies of the ring, each changed by `cambio`: a set with many pairs.
std::string muchos_anillos(int cuantos, Cambio cambio) {
    // The copies differ only in the number in their name, so each pair has the same distance and
    // condition.
    std::string datos;
    for (int k = 0; k < cuantos; ++k) datos += registro_anillo("anillo " + std::to_string(k), cambio);
    return datos;
}

// The distance is fixed at 0.00000, so this suits only pairs that one of the tried conditions
// superimposes exactly. An entry ends with a blank line.
std::string entrada_detalle(const std::string& par, const std::string& nombres, const std::string& condicion) {
    return par + ":" + nombres + ";\td: 0.00000, " + condicion + "\n\n";
}

TEST(ResultFiles, KnownChangesAreUndoneByTheirCondition) {
    // Ring 0 and three copies: its mirror image, itself moved elsewhere, itself numbered backwards.
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("A espejo", Cambio::espejo) +
                                      registro_anillo("A movido", Cambio::trasladado) +
                                      registro_anillo("A al reves", Cambio::invertido));
    const Corrida r = ejecutar_anillos(carpeta.ruta(), entrada("1\n1", "res"));
    ASSERT_EQ(r.estado, 0) << r.errores;
    // Four dots for four rings: one as each of rows 0, 1 and 2 ends, and one for the last ring,
    // which starts no pair.
    EXPECT_NE(r.salida.find("Moleculas leidas del archivo: 4\n\nFichero de escritura de la matriz de distancias "
                            "(sin extension): ....\n\n\t\t Fin de programa"),
              std::string::npos);
    EXPECT_EQ(carpeta.leer("res.txt"), "0.00000\n0.00000\n0.00000\n0.00000\n0.00000\n0.00000\n");
    // No rotation is reported as a full turn, 6.2832, and not as 0.
    const std::string identidad = "s=1, v=0, a=0, b=0, gamma=6.2832";
    const std::string espejo = "s=1, v=0, a=1, b=0, gamma=6.2832";
    // Numbering backwards from the same atom turns the frame over about its second axis:
    // reversal and turn-over, then a quarter turn less than a full turn.
    const std::string al_reves = "s=1, v=1, a=0, b=1, gamma=4.7124";
    const std::string espejo_al_reves = "s=1, v=1, a=1, b=1, gamma=4.7124";
    // Pairs run by rows: 0 1, 0 2, 0 3, 1 2, 1 3, 2 3. The moved ring behaves as ring 0 does, so 1
    // 2 repeats the mirror of 0 1, and 2 3 repeats the reversal of 0 3. Only 1 3 needs both
    // changes at once.
    EXPECT_EQ(carpeta.leer("res_detalle.txt"),
              entrada_detalle("0 1", "A A espejo", espejo) + entrada_detalle("0 2", "A A movido", identidad) +
                  entrada_detalle("0 3", "A A al reves", al_reves) +
                  entrada_detalle("1 2", "A espejo A movido", espejo) +
                  entrada_detalle("1 3", "A espejo A al reves", espejo_al_reves) +
                  entrada_detalle("2 3", "A movido A al reves", al_reves));
}

TEST(ResultFiles, CyclicShiftAndTurnOver) {
    CarpetaTemporal carpeta;
    // Listed from atom 3: start position 5 brings atom 1 back first, and the frame has turned by
    // two sixths of a turn.
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("A desde 3", Cambio::desplazado2));
    // The copy lists atoms 3 4 5 6 1 2, so atom 1 is fifth. Position 1 is offered too, and the
    // search has to prefer 5.
    Corrida r = ejecutar_anillos(carpeta.ruta(), entrada("2\n1\n5", "res"));
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(carpeta.leer("res.txt"), "0.00000\n");
    EXPECT_EQ(carpeta.leer("res_detalle.txt"),
              entrada_detalle("0 1", "A A desde 3", "s=5, v=0, a=0, b=0, gamma=2.0944"));

    // A ring turned over in space keeps its own frame: nothing needs undoing.
    carpeta.escribir("datos2.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("A volteado", Cambio::volteado));
    // The answers are spelled out because entrada() names datos.txt. The base is new because the
    // first run left res.txt in this folder.
    r = ejecutar_anillos(carpeta.ruta(), "6\n10\n1\n1\ndatos2.txt\nvuelta\n\n");
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(carpeta.leer("vuelta_detalle.txt"),
              entrada_detalle("0 1", "A A volteado", "s=1, v=0, a=0, b=0, gamma=6.2832"));
}

TEST(ResultFiles, FileNames) {
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("B", Cambio::espejo));
    // The list appends .txt to the base as typed, while the detail report drops a final .txt
    // first: a.txt gives a.txt.txt and a_detalle.txt. The long base makes a name of 240 + 12 = 252
    // bytes, just under the usual limit of 255.
    struct Caso {
        std::string base, lista, detalle;
    } casos[] = {
        {"res", "res.txt", "res_detalle.txt"},
        {"a.txt", "a.txt.txt", "a_detalle.txt"},
        {std::string(240, 'n'), std::string(240, 'n') + ".txt", std::string(240, 'n') + "_detalle.txt"},
    };
    // The runs share one folder, so no case may produce a file name that an earlier one has used.
    for (const Caso& caso : casos) {
        const Corrida r = ejecutar_anillos(carpeta.ruta(), entrada("1\n1", caso.base));
        EXPECT_EQ(r.estado, 0) << caso.base << r.errores;
        EXPECT_EQ(carpeta.leer(caso.lista), "0.00000\n") << caso.base;
        EXPECT_EQ(carpeta.leer(caso.detalle).substr(0, 8), "0 1:A B;") << caso.base;
    }
}

TEST(ResultFiles, TakenNameIsAskedAgain) {
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("B", Cambio::espejo));
    carpeta.escribir("res.txt", "mio\n");
    carpeta.escribir("otro_detalle.txt", "viejo\n");
    // An existing detail report takes its base as well.
    const Corrida r = ejecutar_anillos(carpeta.ruta(), entrada("1\n1", "res\nres otro\nnuevo"));
    ASSERT_EQ(r.estado, 0) << r.errores;
    const std::string otra_vez = "\nEl archivo ya existe. Especifique otro: ";
    // Three refusals for two lines of answers: a blank separates names, so "res otro" answers
    // twice. The bases tried are res, res, otro and then nuevo.
    EXPECT_NE(r.salida.find("(sin extension): " + otra_vez + otra_vez + otra_vez + ".."), std::string::npos);
    EXPECT_NE(r.errores.find("'res.txt' ya existe"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("'otro_detalle.txt' ya existe"), std::string::npos) << r.errores;
    EXPECT_EQ(carpeta.leer("res.txt"), "mio\n");
    // A refused base must not gain the half it lacked.
    EXPECT_FALSE(carpeta.existe("res_detalle.txt"));
    EXPECT_FALSE(carpeta.existe("otro.txt"));
    EXPECT_EQ(carpeta.leer("otro_detalle.txt"), "viejo\n");
    EXPECT_EQ(carpeta.leer("nuevo.txt"), "0.00000\n");
    EXPECT_EQ(carpeta.leer("nuevo_detalle.txt").substr(0, 8), "0 1:A B;");
}

// One ring makes no pairs, yet the run succeeds and still prints the last ring's dot.
TEST(ResultFiles, OneMoleculeGivesEmptyFiles) {
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno));
    const Corrida r = ejecutar_anillos(carpeta.ruta(), entrada("1\n1", "res"));
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(carpeta.leer("res.txt"), "");
    EXPECT_EQ(carpeta.leer("res_detalle.txt"), "");
    EXPECT_NE(r.salida.find("(sin extension): .\n\n\t\t Fin de programa"), std::string::npos);
}

TEST(ResultFiles, FileThatCannotBeCreatedIsAskedAgain) {
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("B", Cambio::espejo));
    // The first base names a folder that is not there, and the second, at 300 letters, exceeds the
    // file name limit. Both lead to a new question and not to the end of the run.
    const Corrida r =
        ejecutar_anillos(carpeta.ruta(), entrada("1\n1", "no/hay/carpeta\n" + std::string(300, 'x') + "\nres"));
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.errores.find("no se puede crear el archivo 'no/hay/carpeta.txt': la carpeta no existe"),
              std::string::npos)
        << r.errores;
    EXPECT_NE(r.errores.find("el nombre es demasiado largo para el sistema"), std::string::npos) << r.errores;
    EXPECT_NE(r.salida.find("(sin extension): \nEspecifique otro: \nEspecifique otro: .."), std::string::npos);
    EXPECT_EQ(carpeta.leer("res.txt"), "0.00000\n");
}

TEST(ResultFiles, FullDiskLeavesNoHalfResults) {
    // Many rings, and a file size limit far below what the detail report needs.
    CarpetaTemporal carpeta;
    // 40 rings make 780 pairs. The list needs 780 * 8 = 6240 bytes and fits under the limit; the
    // detail report, at 69 bytes or more an entry, needs over 53000 and does not. The list must go
    // all the same.
    carpeta.escribir("datos.txt", muchos_anillos(40, Cambio::ninguno));
    OpcionesEjecucion opciones;
    opciones.limite_archivo = 20000;
    opciones.ignoradas = {SIGXFSZ};  // the write fails instead
    // entrada() would limit the set to 10 rings.
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "6\n50\n1\n1\ndatos.txt\nres\n\n", opciones);
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("no se pudieron escribir los resultados (el archivo supera el tamano maximo permitido)"),
              std::string::npos)
        << r.errores;
    EXPECT_FALSE(carpeta.existe("res.txt"));
    EXPECT_FALSE(carpeta.existe("res_detalle.txt"));
}

TEST(ResultFiles, InterruptedRunRemovesItsFiles) {
    CarpetaTemporal carpeta;
    // 400 rings make 79800 pairs, and the first dot comes after 399 of them, so the signal lands
    // with nearly all the work still ahead.
    carpeta.escribir("datos.txt", muchos_anillos(400, Cambio::espejo_invertido));
    OpcionesEjecucion opciones;
    opciones.interrumpir_tras = "(sin extension): .";
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "6\n400\n6\n1 2 3 4 5 6\ndatos.txt\nres\n\n", opciones);
    EXPECT_EQ(r.estado, -1) << "the run should end by the signal";
    EXPECT_FALSE(carpeta.existe("res.txt"));
    EXPECT_FALSE(carpeta.existe("res_detalle.txt"));
}

TEST(ResultFiles, FolderWithoutWritePermission) {
    // Root writes in any folder: as root the program is run as an unprivileged user.
    namespace fs = std::filesystem;
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("B", Cambio::espejo));
    // The other user must be able to create res.txt here, so the folder is opened to all before
    // the run.
    fs::permissions(carpeta.ruta(), fs::perms::all);
    fs::permissions(carpeta / "datos.txt", fs::perms::owner_all | fs::perms::others_read | fs::perms::group_read);
    fs::create_directory(carpeta / "cerrada");
    // Only the write permission is taken away: the folder can still be entered, so the refusal is
    // about permission and not about a missing folder.
    fs::permissions(carpeta / "cerrada", fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
    OpcionesEjecucion opciones;
    opciones.como_nadie = true;
    const Corrida r = ejecutar_anillos(carpeta.ruta(), entrada("1\n1", "cerrada/res\nres"), opciones);
    // These statuses are taken to mean that the program could not be started as the other user,
    // which says nothing about the folder check.
    if (r.estado == 125 || r.estado == 126 || r.estado == 127) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(carpeta.leer("res.txt"), "0.00000\n");
    EXPECT_NE(r.errores.find("no hay permiso para escribir ahi"), std::string::npos) << r.errores;
}

}  // namespace
