// The command line read into a run's parameters, and every line that must be refused.
#include "console/opciones.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/mensajes.hpp"

using namespace anillos;

namespace {

// Builds command lines in memory, passes them to analizar_opciones and compares the order it
// returns, the parameters it fills in and its error text. Lines go through analizar, which hands
// those three results back together. Each call starts from new options, so no line sees what an
// earlier one set. Data and result names are plain text here; the tests create no such files.
struct Resultado {
    Orden orden;
    Opciones opciones;
    std::string error;
};

// Puts the program's name in front, as main would receive it, so an empty list becomes argc = 1.
// args is a copy of its own, which lets it be changed here and keeps the strings alive until the
// parser has returned.
Resultado analizar(std::vector<std::string> args) {
    // This must come before the pointers are gathered: inserting at the front moves the strings
    // and can reallocate the vector, which would leave earlier c_str() pointers dangling.
    args.insert(args.begin(), "anillos");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Resultado r;
    // argv has no null pointer at its end, unlike main's, so the parser has to stop by the count.
    r.orden = analizar_opciones(static_cast<int>(argv.size()), argv.data(), &r.opciones, &r.error);
    return r;
}

// A value may stand apart, be joined to a short option or follow an equals sign. "-s1-3,5" gives
// 1, 2, 3, 5, while "3,1,3" stays 3, 1, 3: order and repeats are kept. A value may begin with a
// dash, so "-o" followed by "-x" names the results "-x".
TEST(CommandLine, ValidLines) {
    struct Caso {
        std::vector<std::string> args;
        // 0 stands for an option not given. It cannot be confused with a typed value, since -n
        // needs at least 3 and --max refuses 0.
        int N, max;
        std::vector<int> S;
        std::string datos, base;
    } casos[] = {
        {{"-n", "6", "-s", "1-6", "-i", "datos.txt", "-o", "res"}, 6, 0, {1, 2, 3, 4, 5, 6}, "datos.txt", "res"},
        {{"-o", "r", "-i", "d", "-s", "1,3,5", "-n", "6", "--max", "100"}, 6, 100, {1, 3, 5}, "d", "r"},
        {{"--atomos=5", "--posiciones=3,1,3", "--entrada=mis datos.txt", "--salida=sub/res"},
         5,
         0,
         {3, 1, 3},
         "mis datos.txt",
         "sub/res"},
        {{"-n6", "-s1-3,5", "-m27", "-idatos", "-ores"}, 6, 27, {1, 2, 3, 5}, "datos", "res"},
        {{"-n", "3", "-s", "2-2", "-i", "-", "-o", "-x"}, 3, 0, {2}, "-", "-x"},
        {{"-n", "+4", "-s", "4", "-i", "d", "-o", "r", "-m", "2147483647"}, 4, 2147483647, {4}, "d", "r"},
        // English long names as well, and N left to the data file: positions are then checked for their form only.
        {{"--size=6", "--positions", "1-3", "--input", "d", "--output=r", "-t", "2", "-q"}, 6, 0, {1, 2, 3}, "d", "r"},
        {{"-s", "9", "-i", "d", "-o", "r", "--threads=8", "--silencio"}, 0, 0, {9}, "d", "r"},
        // A start position at the largest int, alone or ending a range, neither overflows nor loops.
        {{"-n", "2147483647", "-s", "2147483647", "-i", "d", "-o", "r"}, 2147483647, 0, {2147483647}, "d", "r"},
        {{"-n", "2147483647", "-s", "2147483645-2147483647", "-i", "d", "-o", "r"},
         2147483647,
         0,
         {2147483645, 2147483646, 2147483647},
         "d",
         "r"},
    };
    for (const Caso& c : casos) {
        const Resultado r = analizar(c.args);
        // A refused line ends the test here, because its fields would say nothing about how values
        // are read. args[0] needs a row that is not empty.
        ASSERT_EQ(r.orden, Orden::calculo) << c.args[0] << " " << r.error;
        EXPECT_EQ(r.opciones.N, c.N);
        EXPECT_EQ(r.opciones.max, c.max);
        EXPECT_EQ(r.opciones.S, c.S);
        EXPECT_EQ(r.opciones.datos, c.datos);
        EXPECT_EQ(r.opciones.base, c.base);
    }
    // Threads and silence have no column in the table, where their options only have to be
    // accepted, so their values are checked here.
    const Resultado t = analizar({"-s", "1", "-i", "d", "-o", "r", "--hilos", "3", "-q"});
    EXPECT_EQ(t.opciones.hilos, 3);
    EXPECT_TRUE(t.opciones.silencio);
    // Without this default, a parser that set silencio on any line would pass the check above.
    EXPECT_FALSE(analizar({"-s", "1", "-i", "d", "-o", "r"}).opciones.silencio);
}

// Each row adds its options to the same short line. Spanish and English spellings must reach the
// same field: --sin-detalle and --no-report both set sin_detalle. The second row drops the list
// because the matrix is kept; the fourth drops both texts with --vecinos 20 alone.
TEST(CommandLine, BinaryResults) {
    const struct {
        std::vector<std::string> args;
        bool matriz, detalle, sin_lista, sin_detalle;
        // The expected vecinos: 0 means not asked for, and typing --vecinos 0 is refused.
        int K;
    } casos[] = {
        {{}, false, false, false, false, 0},
        {{"--matriz-npy", "-k", "10", "--sin-lista"}, true, false, true, false, 10},
        {{"--detail-npy", "--neighbors=3", "--no-report", "--matrix-npy"}, true, true, false, true, 3},
        // The nearest rings alone, for a set whose matrix no disk would keep.
        {{"--vecinos", "20", "--sin-lista", "--sin-detalle"}, false, false, true, true, 20},
    };
    for (const auto& c : casos) {
        // The least a calculation needs. -n may be left out, so the first row, which adds nothing,
        // is valid and shows the defaults.
        std::vector<std::string> args = {"-s", "1", "-i", "d", "-o", "r"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Resultado r = analizar(args);
        ASSERT_EQ(r.orden, Orden::calculo) << r.error;
        const Opciones& o = r.opciones;
        // The flags are compared as one vector so that a failure shows them together; both lists
        // must keep the same order.
        EXPECT_EQ(std::vector<bool>({o.matriz_npy, o.detalle_npy, o.sin_lista, o.sin_detalle}),
                  std::vector<bool>({c.matriz, c.detalle, c.sin_lista, c.sin_detalle}));
        EXPECT_EQ(o.vecinos, c.K);
    }
}

// --reanudar and --descartar take the base name as their own value, so they stand without -s, -i
// and -o. Resuming still accepts threads, silence and a time limit, while discarding refuses -t.
TEST(CommandLine, CheckpointResumeAndDiscard) {
    Resultado r = analizar({"-s", "1", "-i", "d", "-o", "r", "--checkpoint", "0.5", "--tiempo-max=2.25"});
    EXPECT_EQ(r.orden, Orden::calculo) << r.error;
    // 0.5 and 2.25 are exact in binary, so they are compared without a tolerance.
    EXPECT_EQ(r.opciones.punto_minutos, 0.5);
    EXPECT_EQ(r.opciones.tiempo_max_horas, 2.25);
    EXPECT_EQ(analizar({"-s", "1", "-i", "d", "-o", "r"}).opciones.punto_minutos, 5);
    r = analizar({"--reanudar", "sub/res", "-t", "3", "-q", "--max-time", "1"});
    EXPECT_EQ(r.orden, Orden::reanudar) << r.error;
    EXPECT_EQ(r.opciones.base, "sub/res");
    EXPECT_EQ(r.opciones.hilos, 3);
    EXPECT_TRUE(r.opciones.silencio);
    EXPECT_EQ(r.opciones.tiempo_max_horas, 1);
    r = analizar({"--discard=res"});
    EXPECT_EQ(r.orden, Orden::descartar) << r.error;
    EXPECT_EQ(r.opciones.base, "res");
}

// A line with no arguments is not an error but opens the dialogue. Help is given even where -s, -i
// and -o are missing, so it has to be settled before the required options are checked.
TEST(CommandLine, HelpVersionAndDialogue) {
    EXPECT_EQ(analizar({}).orden, Orden::dialogo);
    for (const char* a : {"-h", "--help", "--ayuda"}) EXPECT_EQ(analizar({a}).orden, Orden::ayuda) << a;
    for (const char* a : {"-V", "--version"}) EXPECT_EQ(analizar({a}).orden, Orden::version) << a;
    // Help wins over anything else on the line, even a wrong option before it.
    EXPECT_EQ(analizar({"-n", "6", "--help"}).orden, Orden::ayuda);
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(texto_version(), "anillos " ANILLOS_VERSION_ESPERADA "\n");
    EXPECT_NE(texto_ayuda().find("-s, --posiciones"), std::string::npos);
    // The base-name rule and the threads' variable are stated.
    EXPECT_NE(texto_ayuda().find("a.txt/res.txt y a_detalle.txt"), std::string::npos);
    EXPECT_NE(texto_ayuda().find("OMP_NUM_THREADS"), std::string::npos);
}

// Spellings of one option count together, so --atomos 6 --size 6 is refused as -n given twice. An
// empty value is not a missing one: -n with "" is told that it is not a whole number, while -o at
// the end of the line is told that its value is missing.
TEST(CommandLine, RefusedLines) {
    const std::vector<std::string> bien = {"-n", "6", "-s", "1-6", "-i", "d", "-o", "r"};
    // Copies the good line and replaces one value; k counts names and values from 0, so 1 is N, 3
    // the positions, 5 the data file and 7 the results. The rest stays valid, so the error comes
    // from that value: with k = 3 and "1-7", N is still 6 and 7 is refused. k is not checked and
    // must be from 0 to 7.
    auto cambiar = [&](int k, const std::string& valor) {
        std::vector<std::string> a = bien;
        a[static_cast<std::size_t>(k)] = valor;
        return a;
    };
    struct Caso {
        std::vector<std::string> args;
        std::string error;  // a part of the message
    } casos[] = {
        {{"-n", "6", "-s", "1", "-i", "d"}, "falta la opción -o"},
        {{"-n", "6", "-i", "d", "-o", "r"}, "falta la opción -s"},
        {{"-n", "6", "-s", "1", "-i", "d", "-o"}, "a la opción -o le falta su valor"},
        {{"-n", "6", "-n", "6", "-s", "1", "-i", "d", "-o", "r"}, "se ha dado dos veces"},
        {{"--atomos", "6", "--size", "6", "-s", "1", "-i", "d", "-o", "r"}, "la opción -n se ha dado dos veces"},
        {{"-n", "6", "-s", "1", "-i", "d", "-o", "r", "extra"}, "argumento inesperado 'extra'"},
        {{"-n", "6", "-s", "1", "-i", "d", "-o", "r", "--hilo", "4"}, "opción desconocida '--hilo'"},
        {{"-n", "6", "-s", "1", "-i", "d", "-o", "r", "--hilos", "0"}, "--hilos '0': 0 no es válido aquí"},
        {{"-n", "6", "-s", "1", "-i", "d", "-o", "r", "--quiet=1"}, "la opción --quiet no lleva valor"},
        // The dialogue's checks, with its words.
        {cambiar(1, "2"), "-n '2': 2 no es válido aquí; el valor debe estar entre 3 y 2147483647"},
        {cambiar(1, "seis"), "-n 'seis': la respuesta no es un número entero"},
        {cambiar(1, "6x"), "no es un número entero"},
        {cambiar(1, " 6"), "no es un número entero"},
        {cambiar(1, ""), "no es un número entero"},
        {cambiar(1, "99999999999"), "el número es demasiado grande"},
        {cambiar(3, "0-6"), "-s '0': 0 no es válido aquí; el valor debe estar entre 1 y 6"},
        {cambiar(3, "1-7"), "-s '7': 7 no es válido aquí"},
        {cambiar(3, "1,,2"), "-s '': la respuesta no es un número entero"},
        {cambiar(3, "1,"), "no es un número entero"},
        {cambiar(3, "6-1"), "el rango va hacia atrás"},
        {cambiar(3, "1-"), "no es un número entero"},
        {cambiar(5, ""), "-i: el nombre del archivo de datos está vacío"},
        {cambiar(7, ""), "-o: el nombre de los resultados está vacío"},
        {{"-n", "6", "-s", "1", "-i", "d", "-o", "r", "--max", "0"}, "--max '0': 0 no es válido aquí"},
        // A text file is left out only when its binary companion stands in for it.
        {{"-s", "1", "-i", "d", "-o", "r", "--vecinos", "0"}, "--vecinos '0': 0 no es válido aquí"},
        {{"-s", "1", "-i", "d", "-o", "r", "--sin-lista"}, "--sin-lista deja fuera un archivo de texto solo"},
        {{"-s", "1", "-i", "d", "-o", "r", "--no-report"}, "--sin-detalle deja fuera un archivo de texto solo"},
        {{"-s", "1", "-i", "d", "-o", "r", "--matriz-npy=1"}, "la opción --matriz-npy no lleva valor"},
        // A range that ends at the largest int stops there; more positions than an int can count are refused.
        {{"-n", "2147483647", "-s", "1-2147483647,1-2", "-i", "d", "-o", "r"}, "son más posiciones de las que caben"},
        {{"-s", "1", "-i", "d", "-o", "r", "--punto-control", "-1"}, "--punto-control '-1': no es un número de 0"},
        {{"-s", "1", "-i", "d", "-o", "r", "--max-time", "2h"}, "--tiempo-max '2h': no es un número de 0"},
        // A stopped run takes its parameters from its checkpoint alone.
        {{"--reanudar", "r", "-s", "1"}, "la opción -s no va con --reanudar, que toma del punto de control"},
        {{"--resume", "r", "-o", "r"}, "la opción -o no va con --reanudar"},
        {{"--descartar", "r", "-t", "2"}, "la opción -t no va con --descartar"},
        {{"--reanudar", "r", "--descartar", "r"}, "no va con"},
        {{"--reanudar="}, "--reanudar: el nombre de los resultados está vacío"},
    };
    for (const Caso& c : casos) {
        const Resultado r = analizar(c.args);
        EXPECT_EQ(r.orden, Orden::error_uso) << c.error;
        // The table's text is written with accents, so it goes through local() to be compared in
        // the form the message has.
        EXPECT_NE(r.error.find(local(c.error)), std::string::npos) << r.error;
    }
}

}  // namespace
