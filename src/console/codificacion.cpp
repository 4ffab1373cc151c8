// The banner's accented letters in the terminal's encoding: UTF-8 or single Latin-1 bytes.
#include "console/codificacion.hpp"

#include <unistd.h>

#include "state/mensajes.hpp"

namespace anillos {

bool terminal_utf8() { return isatty(STDOUT_FILENO) != 0 && juego_utf8(); }

std::string latin1_a_utf8(const std::string& texto) {
    std::string r;
    r.reserve(texto.size() + 16);
    for (const char c : texto) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test
        // below; the cast gives 0 to 255.
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            r.push_back(c);
        } else {
            // The top two bits go into the lead byte, the low six into the next: 0xE1 becomes 0xC3
            // 0xA1.
            r.push_back(static_cast<char>(0xC0 | (b >> 6)));
            r.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return r;
}

std::string cabecera_para_consola(const std::string& latin1) {
    return terminal_utf8() ? latin1_a_utf8(latin1) : latin1;
}

}  // namespace anillos
