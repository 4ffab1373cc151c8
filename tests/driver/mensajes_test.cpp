// What the user reads when something is wrong, word for word in both character sets, and the
// options that change what a run says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ejecucion.hpp"

namespace {

const std::string ejemplo = std::string(ANILLOS_EXAMPLES) + "/anillos6.txt";
const std::string esperados = std::string(ANILLOS_EXPECTED) + "/";

Corrida en_locale(const CarpetaTemporal& carpeta, const std::vector<std::string>& argumentos,
                    const std::string& entrada, const char* locale) {
    OpcionesEjecucion o;
    o.argumentos = argumentos;
    o.entorno = {{"LC_ALL", locale}};
    return ejecutar_anillos(carpeta.ruta(), entrada, o);
}

// Every message has one format, "anillos: error: ...", and one text, shown with its accents
// where the locale's character set is UTF-8 and in ASCII elsewhere.
TEST(Messages, WordForWordInBothCharacterSets) {
    CarpetaTemporal carpeta;
    carpeta.escribir("anillos6.txt", leer_archivo_completo(ejemplo));
    carpeta.escribir("corta.txt", "a;8;8;8;90;90;90\n0.1;0.0;0.0;0.05;0.0866;0.0;-0.05;0.0866;0.0\n");
    std::filesystem::create_directory(carpeta / "carpeta");
    struct Caso {
        std::vector<std::string> args;
        std::string entrada;
        int estado;
        std::string utf8, ascii;
    } casos[] = {
        {{"--zz"}, "", 2,
         "anillos: error: opción desconocida '--zz' (anillos --help explica las opciones)\n",
         "anillos: error: opcion desconocida '--zz' (anillos --help explica las opciones)\n"},
        {{"-s", "1", "-i", "nada.txt", "-o", "r"}, "", 1,
         "anillos: error: no se puede leer el archivo de datos 'nada.txt': el archivo no existe\n",
         "anillos: error: no se puede leer el archivo de datos 'nada.txt': el archivo no existe\n"},
        // A wrong N is said as such, and the ring is named.
        {{"-n", "7", "-s", "1", "-i", "anillos6.txt", "-o", "r"}, "", 1,
         "anillos: error: archivo de datos 'anillos6.txt', registro 1 (anillo 'COD1512116_O1-C16-C15-N-C18-C17'), "
         "línea 1: el registro 1 tiene 18 coordenadas; con N = 7 se esperan 21\n",
         "anillos: error: archivo de datos 'anillos6.txt', registro 1 (anillo 'COD1512116_O1-C16-C15-N-C18-C17'), "
         "linea 1: el registro 1 tiene 18 coordenadas; con N = 7 se esperan 21\n"},
        {{"-n", "5", "-s", "1", "-i", "anillos6.txt", "-o", "r"}, "", 1,
         "anillos: error: archivo de datos 'anillos6.txt', registro 1 (anillo 'COD1512116_O1-C16-C15-N-C18-C17'), "
         "línea 1: el registro 1 tiene 18 coordenadas; con N = 5 se esperan 15\n",
         "anillos: error: archivo de datos 'anillos6.txt', registro 1 (anillo 'COD1512116_O1-C16-C15-N-C18-C17'), "
         "linea 1: el registro 1 tiene 18 coordenadas; con N = 5 se esperan 15\n"},
        // Without -n: N from the first record, and the start positions checked against it.
        {{"-s", "7", "-i", "anillos6.txt", "-o", "r"}, "", 2,
         "anillos: error: -s '7': 7 no es válido aquí; el valor debe estar entre 1 y 6 (N = 6, del primer registro)\n",
         "anillos: error: -s '7': 7 no es valido aqui; el valor debe estar entre 1 y 6 (N = 6, del primer registro)\n"},
        {{"-s", "1", "-i", "corta.txt", "-o", "r"}, "", 1,
         "anillos: error: archivo de datos 'corta.txt': la línea del primer registro tiene 6 números después del "
         "nombre; se esperan 6 parámetros de celda y 3 coordenadas por átomo, con 3 átomos o más; indique N con -n\n",
         "anillos: error: archivo de datos 'corta.txt': la linea del primer registro tiene 6 numeros despues del "
         "nombre; se esperan 6 parametros de celda y 3 coordenadas por atomo, con 3 atomos o mas; indique N con -n\n"},
        {{"-n", "6", "-s", "1", "-i", "-", "-o", "r"}, "", 1,
         "anillos: error: la entrada estándar no tiene un tamaño conocido de antemano; indique la capacidad con --max\n",
         "anillos: error: la entrada estandar no tiene un tamano conocido de antemano; indique la capacidad con --max\n"},
        {{"-s", "1", "-i", "anillos6.txt", "-o", "anillos6"}, "", 2,
         "anillos: error: el resultado 'anillos6.txt' sería el propio archivo de datos; elija otro nombre de "
         "resultados\n",
         "anillos: error: el resultado 'anillos6.txt' seria el propio archivo de datos; elija otro nombre de "
         "resultados\n"},
        // The dialogue: the reason a data file cannot be read, a refused answer, the end of the input.
        {{}, "6\n10\n1\n1\ncarpeta\n", 1,
         "\nanillos: error: no se puede leer 'carpeta': es una carpeta, no un archivo de datos\n"
         "\nanillos: error: la entrada terminó mientras se esperaba el nombre del archivo de datos\n",
         "\nanillos: error: no se puede leer 'carpeta': es una carpeta, no un archivo de datos\n"
         "\nanillos: error: la entrada termino mientras se esperaba el nombre del archivo de datos\n"},
        {{}, "seis\n", 1,
         "\nanillos: error: la respuesta no es un número entero; escriba solo cifras\n"
         "\nanillos: error: la entrada terminó mientras se esperaba un número\n",
         "\nanillos: error: la respuesta no es un numero entero; escriba solo cifras\n"
         "\nanillos: error: la entrada termino mientras se esperaba un numero\n"},
    };
    for (const Caso& c : casos)
        for (const char* locale : {"C.UTF-8", "C"}) {
            const Corrida r = en_locale(carpeta, c.args, c.entrada, locale);
            EXPECT_EQ(r.estado, c.estado) << c.utf8;
            EXPECT_EQ(r.errores, std::string(locale) == "C" ? c.ascii : c.utf8) << locale;
            EXPECT_FALSE(carpeta.existe("r.txt"));
        }
}

// The dialogue gives the true reason of a data file that exists but cannot be read, and asks
// again without saying that it does not exist.
TEST(Messages, TheDialogueSaysWhyADataFileCannotBeRead) {
    CarpetaTemporal carpeta;
    std::filesystem::permissions(carpeta.ruta(), std::filesystem::perms::all);
    carpeta.escribir("cerrado.txt", leer_archivo_completo(ejemplo));
    std::filesystem::permissions(carpeta / "cerrado.txt", std::filesystem::perms::none);
    OpcionesEjecucion o;
    o.como_nadie = true;
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "6\n30\n1\n1\ncerrado.txt\n", o);
    if (geteuid() == 0 && r.estado == 125) GTEST_SKIP() << "no unprivileged user to run as";
    if (access((carpeta / "cerrado.txt").c_str(), R_OK) == 0 && geteuid() != 0)
        GTEST_SKIP() << "a file of mode 000 is readable here";
    EXPECT_EQ(r.errores,
              "\nanillos: error: no se puede leer 'cerrado.txt': no hay permiso para leerlo\n"
              "\nanillos: error: la entrada termino mientras se esperaba el nombre del archivo de datos\n");
    EXPECT_NE(r.salida.find("Fichero de datos de entrada: \nEspecifique otro: "), std::string::npos) << r.salida;
    EXPECT_EQ(r.salida.find("El archivo no existe"), std::string::npos);
}

// "-" is standard input on the command line only: the dialogue reads a file of that name.
TEST(Messages, TheDialogueTakesADashForAFileName) {
    CarpetaTemporal carpeta;
    carpeta.escribir("-", leer_archivo_completo(ejemplo));
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "6\n30\n1\n1\n-\nres\n\n");
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("Moleculas leidas del archivo: 27"), std::string::npos);
    EXPECT_EQ(carpeta.leer("res.txt"), leer_archivo_completo(esperados + "example_rings6__s1.txt"));
}

// Without -n, from standard input, quiet, on two threads: the pinned files all the same.
TEST(Messages, OptionRunsFromTheFirstRecordAndStandardInput) {
    CarpetaTemporal carpeta;
    carpeta.escribir("anillos6.txt", leer_archivo_completo(ejemplo));
    std::filesystem::create_directory(carpeta / "a.txt");
    struct Caso {
        std::vector<std::string> args;
        std::string entrada;
        std::string base, lista, detalle;
        std::string errores;  // a part of standard error; empty: nothing at all
    } casos[] = {
        {{"-s", "1-6", "-i", "anillos6.txt", "-o", "sin_n"}, "", "sin_n", "sin_n.txt", "sin_n_detalle.txt",
         "anillos: N = 6 atomos por anillo, tomado del primer registro del archivo de datos 'anillos6.txt'\n"
         "Pares a comparar: 351;"},
        {{"-s", "1-6", "--max", "27", "-i", "-", "-o", "entrada"}, leer_archivo_completo(ejemplo), "entrada",
         "entrada.txt", "entrada_detalle.txt",
         "anillos: N = 6 atomos por anillo, tomado del primer registro de la entrada estandar\n"},
        {{"-n", "6", "-s", "1-6", "-q", "--hilos", "2", "--input", "anillos6.txt", "--output", "callado"}, "",
         "callado", "callado.txt", "callado_detalle.txt", ""},
        {{"-n", "6", "-s", "1-6", "-t", "2", "-i", "anillos6.txt", "-o", "dos"}, "", "dos", "dos.txt",
         "dos_detalle.txt", "Fin: 27 moleculas, 351 pares, 2 hilos, "},
        // The base-name rule puts the report outside the folder named, and says so.
        {{"-s", "1-6", "-q", "-i", "anillos6.txt", "-o", "a.txt/res"}, "", "a.txt/res", "a.txt/res.txt",
         "a_detalle.txt",
         "anillos: aviso: el nombre de los resultados 'a.txt/res' contiene \".txt\": el informe detallado se escribe "
         "como 'a_detalle.txt', no junto a la lista 'a.txt/res.txt'\n"},
    };
    for (const Caso& c : casos) {
        OpcionesEjecucion o;
        o.argumentos = c.args;
        const Corrida r = ejecutar_anillos(carpeta.ruta(), c.entrada, o);
        ASSERT_EQ(r.estado, 0) << c.base << r.errores;
        if (c.errores.empty())
            EXPECT_EQ(r.errores, "") << c.base;
        else
            EXPECT_NE(r.errores.find(c.errores), std::string::npos) << c.base << "\n" << r.errores;
        EXPECT_EQ(r.salida, "moleculas: 27\npares: 351\nlista: " + c.lista + "\ndetalle: " + c.detalle + "\n");
        EXPECT_EQ(carpeta.leer(c.lista), leer_archivo_completo(esperados + "example_rings6__s1-6.txt")) << c.base;
        EXPECT_EQ(carpeta.leer(c.detalle), leer_archivo_completo(esperados + "example_rings6__s1-6_detalle.txt"));
    }
}

// A run from the options on a terminal draws its progress line on standard error and erases
// it; the dialogue on one terminal leaves the dots alone; neither touches the window's title.
TEST(Messages, ProgressLineOnATerminal) {
    CarpetaTemporal carpeta;
    carpeta.escribir("anillos6.txt", leer_archivo_completo(ejemplo));
    const Corrida o = ejecutar_en_terminal(carpeta.ruta(), {"-s", "1-6", "-i", "anillos6.txt", "-o", "res"}, "", {});
    EXPECT_EQ(o.estado, 0) << o.salida;
    const std::size_t linea = o.salida.find("\r\033[Kpares ");
    ASSERT_NE(linea, std::string::npos) << o.salida;
    EXPECT_NE(o.salida.find(" de 351 (", linea), std::string::npos);
    EXPECT_NE(o.salida.find("\r\033[KFin: 27 moleculas, 351 pares, ", linea), std::string::npos) << o.salida;
    const Corrida d = ejecutar_en_terminal(carpeta.ruta(), {}, "6\n30\n1\n1\nanillos6.txt\ndialogo\n\n", {});
    EXPECT_EQ(d.estado, 0);
    EXPECT_EQ(d.salida.find("pares 26 de"), std::string::npos) << d.salida;
    EXPECT_NE(d.salida.find(".........................."), std::string::npos);
    for (const Corrida* r : {&o, &d}) EXPECT_EQ(r->salida.find("\033]2;"), std::string::npos);
}

}  // namespace
