// What the program says to its user outside the dialogue: written once, in Spanish with its
// accents (UTF-8 in the sources), shown as such where the locale's character set is UTF-8
// and in plain ASCII elsewhere; errors and warnings in one form, "anillos: error: ...".
#pragma once

#include <cstdint>
#include <string>

namespace anillos {

// The name that messages begin with: "anillos" unless the executable says otherwise.
void fijar_programa(const char* nombre);
const char* programa();

// True when the character set of the locale that the environment names (LC_ALL, LC_CTYPE,
// LANG) is UTF-8. Asked once; the program's own locale stays "C".
bool juego_utf8();

// A message of the program in the locale's character set: `utf8` as it is, or with every
// accented letter, ñ and the opening marks ¿ and ¡ written in ASCII ("opción" -> "opcion").
// Only the program's own texts pass through here, never a name that the user gave.
std::string local(const std::string& utf8);
std::string en_ascii(const std::string& utf8);

// "<programa>: error: <mensaje>" and "<programa>: aviso: <mensaje>" on standard error, after
// whatever standard output still holds; `mensaje` is already in the locale's character set.
void decir_error(const std::string& mensaje);
void decir_aviso(const std::string& mensaje);
// "<programa>: <mensaje>": what the run tells without anything being wrong.
void decir_nota(const std::string& mensaje);

// Counts for people: digits in groups of three from five digits on ("12345" -> "12 345").
std::string cifras(std::int64_t n);

// "1 par", "2 pares": the count and the noun that agrees with it.
std::string contar(std::int64_t n, const char* singular, const char* plural);

}  // namespace anillos
