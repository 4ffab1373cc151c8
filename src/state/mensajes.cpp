// What the program says to its user: one Spanish source per message, in the locale's
// character set.
#include "state/mensajes.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace anillos {

namespace {

const char* nombre_programa = "anillos";

// The letters of Spanish outside ASCII, as UTF-8, and what stands for them in ASCII.
struct Letra {
    const char* utf8;
    const char* ascii;
};
constexpr Letra letras[] = {
    {"\xC3\xA1", "a"}, {"\xC3\xA9", "e"}, {"\xC3\xAD", "i"}, {"\xC3\xB3", "o"}, {"\xC3\xBA", "u"},
    {"\xC3\xBC", "u"}, {"\xC3\xB1", "n"}, {"\xC3\x81", "A"}, {"\xC3\x89", "E"}, {"\xC3\x8D", "I"},
    {"\xC3\x93", "O"}, {"\xC3\x9A", "U"}, {"\xC3\x9C", "U"}, {"\xC3\x91", "N"}, {"\xC2\xBF", ""},
    {"\xC2\xA1", ""},
};

}  // namespace

// Only the pointer is kept, so the string must outlive every later message.
void fijar_programa(const char* nombre) { nombre_programa = nombre; }
const char* programa() { return nombre_programa; }

// The static's initialiser runs once, on the first call, and later calls reuse its answer. That
// first call switches the LC_CTYPE locale of the whole process for a moment and then puts it back.
bool juego_utf8() {
    static const bool utf8 = [] {
        const char* antes = std::setlocale(LC_CTYPE, nullptr);
        // Copied, because the next setlocale may overwrite the string that `antes` points to.
        const std::string anterior = antes != nullptr ? antes : "C";
        // A failed setlocale leaves the locale as it was, so there is nothing to restore, and
        // messages fall back to ASCII.
        if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
        const char* juego = nl_langinfo(CODESET);
        const bool es = juego != nullptr && (std::strcmp(juego, "UTF-8") == 0 || std::strcmp(juego, "utf8") == 0);
        std::setlocale(LC_CTYPE, anterior.c_str());
        return es;
    }();
    return utf8;
}

// Walks the bytes, replacing each two-byte sequence found in `letras` and copying every other byte
// unchanged: "año" (61 C3 B1 6F) becomes "ano", while a character outside the table stays in
// UTF-8.
std::string en_ascii(const std::string& utf8) {
    std::string r;
    r.reserve(utf8.size());
    for (std::size_t p = 0; p < utf8.size();) {
        bool cambiada = false;
        if (static_cast<unsigned char>(utf8[p]) >= 0x80)
            for (const Letra& l : letras)
                if (utf8.compare(p, 2, l.utf8) == 0) {
                    r += l.ascii;
                    p += 2;
                    cambiada = true;
                    break;
                }
        if (!cambiada) r.push_back(utf8[p++]);
    }
    return r;
}

std::string local(const std::string& utf8) { return juego_utf8() ? utf8 : en_ascii(utf8); }

namespace {

void decir(const char* clase, const std::string& mensaje) {
    // Flushed first, so that buffered results come out before the message when both streams share
    // a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s%s\n", nombre_programa, clase, mensaje.c_str());
    std::fflush(stderr);
}

}  // namespace

void decir_error(const std::string& mensaje) { decir("error: ", mensaje); }
void decir_aviso(const std::string& mensaje) { decir("aviso: ", mensaje); }
void decir_nota(const std::string& mensaje) { decir("", mensaje); }

// Spaces go in from the right, so the positions still to visit don't shift: "1234567" gets one at
// 4, then at 1, giving "1 234 567". The sign is added last and never counts as a digit.
std::string cifras(std::int64_t n) {
    std::string d = std::to_string(n < 0 ? -n : n);
    if (d.size() >= 5)
        for (std::size_t p = d.size() - 3; p > 0; p = p > 3 ? p - 3 : 0) d.insert(p, " ");
    return n < 0 ? "-" + d : d;
}

// Only exactly 1 takes the singular; 0 takes the plural.
std::string contar(std::int64_t n, const char* singular, const char* plural) {
    return cifras(n) + " " + (n == 1 ? singular : plural);
}

}  // namespace anillos
