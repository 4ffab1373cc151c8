// The program's words in either character set, and counts that read well.
#include "state/mensajes.hpp"

#include <gtest/gtest.h>

using namespace anillos;

namespace {

TEST(Messages, SpanishLettersInAscii) {
    struct Caso {
        const char *utf8, *ascii;
    } casos[] = {
        {"opción, línea, número, ningún, señal, tamaño", "opcion, linea, numero, ningun, senal, tamano"},
        {"ÁÉÍÓÚ Ñ ü Ü", "AEIOU N u U"},
        {"¿Sí? ¡No!", "Si? No!"},
        // Anything else passes as it is: ASCII, other UTF-8, stray bytes.
        {"a;b\t'c' 0x00 ø €", "a;b\t'c' 0x00 ø €"},
        {"\xC3", "\xC3"},
    };
    for (const Caso& c : casos) EXPECT_EQ(en_ascii(c.utf8), c.ascii) << c.utf8;
}

TEST(Messages, CountsInGroupsAndNounsThatAgree) {
    EXPECT_EQ(cifras(0), "0");
    EXPECT_EQ(cifras(9999), "9999");
    EXPECT_EQ(cifras(12345), "12 345");
    EXPECT_EQ(cifras(4999950000), "4 999 950 000");
    EXPECT_EQ(contar(1, "par", "pares"), "1 par");
    EXPECT_EQ(contar(0, "par", "pares"), "0 pares");
    EXPECT_EQ(contar(100000, "molécula", "moléculas"), "100 000 moléculas");
}

}  // namespace
