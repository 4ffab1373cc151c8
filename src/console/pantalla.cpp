// The start of the screen: clearing the console and the banner.
#include "console/pantalla.hpp"

#include <unistd.h>

namespace anillos {

namespace {

constexpr int ancho = 79;

std::string linea_centrada(const std::string& texto) {
    const int interior = ancho - 2;
    const int izquierda = (interior - static_cast<int>(texto.size())) / 2;
    const int derecha = interior - static_cast<int>(texto.size()) - izquierda;
    return "#" + std::string(izquierda, ' ') + texto + std::string(derecha, ' ') + "#\n";
}

}  // namespace

void limpiar_pantalla() {
    if (isatty(STDOUT_FILENO)) {
        std::fputs("\033[H\033[2J\033[3J", stdout);
        std::fflush(stdout);
    }
}

std::string cabecera() {
    // Accented letters as single Latin-1 bytes: 0xF3 o-acute, 0xED i-acute, 0xE9 e-acute.
    const std::string almohadillas = std::string(ancho, '#') + "\n";
    const std::string marco = linea_centrada("");
    return almohadillas + marco +
           linea_centrada("Implementaci\xF3n de un algoritmo de superposici\xF3n tridimensional para") +
           linea_centrada("fragmentos qu\xEDmicos de mol\xE9" "culas con forma de anillo") + marco + marco +
           linea_centrada("anillos: comparaci\xF3n de la forma de fragmentos anulares") +
           linea_centrada("Diciembre de 2026") + marco + almohadillas;
}

}  // namespace anillos
