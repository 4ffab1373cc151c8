// The banner's accented letters in the terminal's encoding: UTF-8 or single Latin-1 bytes.
#include "console/codificacion.hpp"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

namespace anillos {

bool terminal_utf8() {
    if (!isatty(STDOUT_FILENO)) return false;
    const char* antes = std::setlocale(LC_CTYPE, nullptr);
    const std::string anterior = antes != nullptr ? antes : "C";
    if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
    const char* juego = nl_langinfo(CODESET);
    const bool utf8 = juego != nullptr && (std::strcmp(juego, "UTF-8") == 0 || std::strcmp(juego, "utf8") == 0);
    // The rest of the run reads and writes bytes in the "C" locale, as before.
    std::setlocale(LC_CTYPE, anterior.c_str());
    return utf8;
}

std::string latin1_a_utf8(const std::string& texto) {
    std::string r;
    r.reserve(texto.size() + 16);
    for (const char c : texto) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            r.push_back(c);
        } else {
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
