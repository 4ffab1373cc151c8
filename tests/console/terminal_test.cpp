// What a person sees on a terminal: the banner in the terminal's encoding, the progress line.
#include <gtest/gtest.h>

#include <string>

#include "console/codificacion.hpp"
#include "console/pantalla.hpp"
#include "console/progreso.hpp"
#include "support/ejecucion.hpp"

using namespace anillos;

namespace {

const std::string un_anillo =
    "uno;8;8;8;90;90;90;0.1;0.0;0.0;0.05;0.0866;0.0;-0.05;0.0866;0.0;-0.1;0.0;0.0;-0.05;-0.0866;0.0;0.05;-0.0866;0.0\n";

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t caracteres(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(Banner, InUtf8EveryLineStillHas79Characters) {
    const std::string utf8 = latin1_a_utf8(cabecera());
    EXPECT_NE(utf8.find("Implementaci\xC3\xB3n"), std::string::npos);
    EXPECT_NE(utf8.find("qu\xC3\xADmicos de mol\xC3\xA9"
                        "culas"),
              std::string::npos);
    std::size_t inicio = 0, lineas = 0;
    for (std::size_t fin; (fin = utf8.find('\n', inicio)) != std::string::npos; inicio = fin + 1, ++lineas)
        EXPECT_EQ(caracteres(utf8.substr(inicio, fin - inicio)), 79u) << lineas;
    EXPECT_EQ(lineas, 10u);
    EXPECT_EQ(latin1_a_utf8("ASCII ;\t\n"), "ASCII ;\t\n");
}

TEST(Banner, OnATerminalByTheLocaleCharacterSet) {
    CarpetaTemporal carpeta;
    carpeta.escribir("uno.txt", un_anillo);
    struct Caso {
        const char* locale;
        std::string titulo, molecula;
    } casos[] = {
        {"C.UTF-8", "Implementaci\xC3\xB3n de un algoritmo de superposici\xC3\xB3n tridimensional para",
         "mol\xC3\xA9" "cula"},
        {"C", "Implementaci\xF3n de un algoritmo de superposici\xF3n tridimensional para", "molecula"},
        {"POSIX", "Implementaci\xF3n de un algoritmo de superposici\xF3n tridimensional para", "molecula"},
    };
    for (const Caso& c : casos) {
        const Corrida r =
            ejecutar_en_terminal(carpeta.ruta(), {}, "6\n10\n1\n1\nuno.txt\nres" + std::string(c.locale) + "\n\n",
                                 {{"LC_ALL", c.locale}, {"LANG", c.locale}});
        EXPECT_EQ(r.estado, 0) << c.locale;
        EXPECT_NE(r.salida.find("#     " + c.titulo + "     #\r\n"), std::string::npos) << c.locale << "\n" << r.salida;
        EXPECT_NE(r.salida.find("Fin de programa"), std::string::npos) << c.locale;
        // The screen is cleared first on a terminal, as before.
        EXPECT_NE(r.salida.find("\033[H\033[2J"), std::string::npos);
        // Standard error is the terminal too: the sizes before the pairs and the closing line;
        // the dot of the one ring stays on standard output.
        // (What is typed is echoed as soon as it is sent, ahead of the prompts.)
        EXPECT_NE(r.salida.find("(sin extension): Pares a comparar: 0;"), std::string::npos) << r.salida;
        EXPECT_NE(r.salida.find("\r\nFin: 1 " + c.molecula + ", 0 pares, "), std::string::npos) << r.salida;
        const std::size_t pares = r.salida.find("Pares a comparar: 0;");
        EXPECT_NE(r.salida.find('.', r.salida.find('\n', pares)), std::string::npos) << "the dot";
    }
    // Output to a pipe keeps the Latin-1 bytes whatever the locale says (the dialogue's tests
    // compare the piped bytes with cabecera()).
}

TEST(Progress, LineWithFractionRateAndTimeLeft) {
    EXPECT_EQ(linea_progreso(0, 351, 0.0), "pares 0 de 351 (0.0 %)");
    EXPECT_EQ(linea_progreso(100, 400, 2.0), "pares 100 de 400 (25.0 %), 50 pares/s, quedan 6 s");
    EXPECT_EQ(linea_progreso(1000, 200000, 4.0), "pares 1000 de 200 000 (0.5 %), 250 pares/s, quedan 13 min 16 s");
    EXPECT_EQ(linea_progreso(351, 351, 1.5), "pares 351 de 351 (100.0 %), 234 pares/s, quedan 0 s");
    EXPECT_EQ(duracion_legible(59.4), "59 s");
    EXPECT_EQ(duracion_legible(60), "1 min 00 s");
    EXPECT_EQ(duracion_legible(7500), "2 h 05 min");
}

}  // namespace
