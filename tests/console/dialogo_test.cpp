// The dialogue of a whole run, driven through the real executable with scripted answers.
#include <gtest/gtest.h>

#include <string>

#include "console/pantalla.hpp"
#include "support/ejecucion.hpp"

using namespace anillos;

namespace {

// These pieces are matched byte for byte, blank lines and trailing spaces included. The answers
// come from a script and do not show up in the captured output, so each prompt follows directly on
// the one before and the tests can simply join them.
const std::string inicio = "\n\nIntroduzca por favor los parametros a utilizar:\n\n\n";
const std::string p_atomos = "Numero de atomos de las moleculas: ";
const std::string p_max = "\n\nMaximo numero de moleculas a procesar: ";
const std::string p_size_s = "\n\nNumero de valores posibles de posicion inicial s:  ";
const std::string p_s1 = "\n1er valor posible de s: ";
const std::string p_fichero = "\n\nFichero de datos de entrada: ";
const std::string p_no_existe = "\nEl archivo no existe. Especifique otro: ";

// A one-ring data file: the run then ends without any pair.
const std::string un_anillo =
    "uno;8;8;8;90;90;90;0.1;0.0;0.0;0.05;0.0866;0.0;-0.05;0.0866;0.0;-0.1;0.0;0.0;-0.05;-0.0866;0.0;0.05;-0.0866;0.0\n";

// A row is 80 bytes: a border at 0 and 78, 77 bytes between them and the newline at 79. The fixed
// stride holds only while each accented letter takes one byte, as in Latin-1; in UTF-8 it would
// take two and shift every later row.
TEST(Banner, TenLinesOf79BytesInLatin1) {
    const std::string c = cabecera();
    ASSERT_EQ(c.size(), 10u * 80u);
    for (int linea = 0; linea < 10; ++linea) {
        const std::string l = c.substr(80 * linea, 80);
        EXPECT_EQ(l[79], '\n');
        EXPECT_EQ(l[0], '#');
        EXPECT_EQ(l[78], '#');
        if (linea == 0 || linea == 9) {
            EXPECT_EQ(l.substr(0, 79), std::string(79, '#'));
        } else if (linea == 1 || linea == 4 || linea == 5 || linea == 8) {
            // The rows left out, 2, 3, 6 and 7, carry text, so only their borders and newline are
            // checked.
            EXPECT_EQ(l.substr(0, 79), "#" + std::string(77, ' ') + "#");
        }
    }
    EXPECT_NE(c.find("superposici\xF3n tridimensional"), std::string::npos);
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the c
    // of "culas" would become part of \xE9.
    EXPECT_NE(c.find("qu\xEDmicos de mol\xE9" "culas"), std::string::npos);
    EXPECT_NE(c.find("Diciembre de 2026"), std::string::npos);
}

// The answers go in the order atoms, maximum, number of positions, each position, data file,
// results name; an empty line ends the script.
TEST(Dialogue, QuestionsInOrderWithOneAndThreePositions) {
    CarpetaTemporal carpeta;
    carpeta.escribir("uno.txt", un_anillo);
    struct Caso {
        std::string entrada, preguntas_s;
    } casos[] = {
        {"6\n10\n1\n1\nuno.txt\nres\n\n", p_s1},
        {"6\n10\n3\n3\n1\n3\nuno.txt\nres2\n\n", p_s1 + "2o valor posible de s: " + "3o valor posible de s: "},
        // Several answers on one line: the later prompts are still printed.
        {"6 10 3\n3 1 3\nuno.txt res3\n\n", p_s1 + "2o valor posible de s: " + "3o valor posible de s: "},
    };
    for (const Caso& caso : casos) {
        const Corrida r = ejecutar_anillos(carpeta.ruta(), caso.entrada);
        EXPECT_EQ(r.estado, 0) << caso.entrada << r.errores;
        EXPECT_EQ(r.errores, "");
        const std::string esperado = cabecera() + inicio + p_atomos + p_max + p_size_s + caso.preguntas_s + p_fichero +
                                     "Moleculas leidas del archivo: 1\n\n" +
                                     "Fichero de escritura de la matriz de distancias (sin extension): " + "." +
                                     "\n\n\t\t Fin de programa";
        // Equality, not a search: one extra or missing byte anywhere in the output fails the test.
        EXPECT_EQ(r.salida, esperado) << caso.entrada;
    }
}

// Two names in a row are missing, so the retry prompt must appear twice, while the full question
// is asked only once.
TEST(Dialogue, MissingDataFileIsAskedAgain) {
    CarpetaTemporal carpeta;
    carpeta.escribir("uno.txt", un_anillo);
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "6\n10\n1\n1\nnada.txt\notro\nuno.txt\nres\n\n");
    EXPECT_EQ(r.estado, 0);
    EXPECT_NE(r.salida.find(p_fichero + p_no_existe + p_no_existe + "Moleculas leidas del archivo: 1\n\n"),
              std::string::npos);
}

TEST(Dialogue, InvalidAnswersAreAskedAgain) {
    CarpetaTemporal carpeta;
    carpeta.escribir("uno.txt", un_anillo);
    struct Caso {
        std::string entrada, mensaje, preguntas;
    } casos[] = {
        {"seis\n6\n10\n1\n1\n", "no es un numero entero", p_atomos + p_atomos + p_max + p_size_s + p_s1},
        // An answer is a whole word: no number is taken from the front of "6x" or "6.5".
        {"6x\n6\n10\n1\n1\n", "no es un numero entero", p_atomos + p_atomos + p_max + p_size_s + p_s1},
        {"6\n10.5\n10\n1\n1\n", "no es un numero entero", p_max + p_max + p_size_s + p_s1},
        {"2\n6\n10\n1\n1\n", "entre 3 y", p_atomos + p_atomos + p_max},
        {"6\n0\n10\n1\n1\n", "entre 1 y", p_max + p_max + p_size_s},
        {"6\n10\n0\n1\n1\n", "entre 1 y", p_size_s + p_size_s + p_s1},
        {"6\n10\n1\n7\n1\n", "entre 1 y 6", p_s1 + p_s1 + p_fichero},
        {"6\n10\n1\n0\n1\n", "entre 1 y 6", p_s1 + p_s1 + p_fichero},
        {"6\n10\n1\n-1\n1\n", "entre 1 y 6", p_s1 + p_s1 + p_fichero},
        {"99999999999999\n6\n10\n1\n1\n", "demasiado grande", p_atomos + p_atomos + p_max},
        // A rejected answer drops the rest of its line.
        {"2 10 1\n6 10 1 1\n", "entre 3 y", p_atomos + p_atomos + p_max + p_size_s + p_s1 + p_fichero},
    };
    for (const Caso& caso : casos) {
        // The script stops before the results name, so the run cannot finish normally; the exit
        // status is therefore not checked here.
        const Corrida r = ejecutar_anillos(carpeta.ruta(), caso.entrada + "uno.txt\n");
        EXPECT_NE(r.errores.find(caso.mensaje), std::string::npos) << caso.entrada << r.errores;
        // Messages go to the error stream, so in the output a repeated prompt stands right after
        // its first showing. In the last case, if the 10 and 1 after the rejected 2 were kept,
        // they would answer the first two questions and 6 would be taken as the number of
        // positions, so the file prompt would not follow the first position.
        EXPECT_NE(r.salida.find(caso.preguntas), std::string::npos) << caso.entrada;
        // Reaching the count shows that the retry left the later answers in step with their
        // questions.
        EXPECT_NE(r.salida.find("Moleculas leidas del archivo: 1"), std::string::npos) << caso.entrada;
    }
}

// Each script breaks off at a different point: at once, before the number of positions, between
// two positions, before the data file, after a missing one, and before the results name.
TEST(Dialogue, EndOfInputEndsWithStatus1) {
    CarpetaTemporal carpeta;
    carpeta.escribir("uno.txt", un_anillo);
    struct Caso {
        std::string entrada, mensaje;
    } casos[] = {
        {"", "se esperaba un numero"},
        {"6\n10\n", "se esperaba un numero"},
        {"6\n10\n2\n1\n", "se esperaba un numero"},
        {"6\n10\n1\n1\n", "se esperaba el nombre del archivo de datos"},
        {"6\n10\n1\n1\nnada.txt\n", "se esperaba el nombre del archivo de datos"},
        {"6\n10\n1\n1\nuno.txt\n", "se esperaba el nombre de los archivos de resultados"},
    };
    for (const Caso& caso : casos) {
        const Corrida r = ejecutar_anillos(carpeta.ruta(), caso.entrada);
        EXPECT_EQ(r.estado, 1) << caso.entrada;
        EXPECT_NE(r.errores.find(caso.mensaje), std::string::npos) << caso.entrada << r.errores;
    }
}

// 2000000000 still fits a 32-bit int, so it passes as a number and the allocation is what fails.
// The script names no data file, and running out of input also gives status 1, so the message is
// what tells the two apart.
TEST(Dialogue, MemoryShortageIsExplained) {
    CarpetaTemporal carpeta;
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "2000000000\n1\n1\n1\n");
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("no hay memoria para la matriz de inversion"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("bytes"), std::string::npos);
}

// Even a run with no answers at all must print the banner first; 79 leaves out the newline of its
// top row.
TEST(Dialogue, RedirectedOutputStartsWithTheBanner) {
    CarpetaTemporal carpeta;
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "");
    EXPECT_EQ(r.salida.substr(0, 79), std::string(79, '#'));
}

}  // namespace
