// The console dialogue: questions on standard output, answers read from standard input.
#pragma once

#include <cstdio>
#include <string>

namespace anillos {

// Reads one decimal integer as "%d" does: white space (line ends included) is skipped
// and reading stops at the first character that cannot continue the number, which
// is left unread. Says whether a number stood there (stored in `valor`), something else
// (left unread), a number outside int, or the end of the input.
enum class Respuesta { numero, no_numero, demasiado_grande, fin_entrada };
Respuesta leer_entero(std::FILE* entrada, int* valor);

// Asks `pregunta` (printed as is) until an integer between `minimo` and `maximo` is
// answered, as a word of its own ("6abc" and "6.5" are no numbers). A wrong answer gets a
// message on standard error and the rest of its input line is dropped before the question
// is asked again. The end of the input
// ends the run (ErrorFatal).
int preguntar_entero(const char* pregunta, int minimo, int maximo);

// Why an answer read as `respuesta` (with `valor` when it is a number) is refused for a value
// between `minimo` and `maximo`, in Spanish without a final stop; empty when it is accepted.
std::string motivo_no_valido(Respuesta respuesta, int valor, int minimo, int maximo);

// Reads one word as "%s" does: white space is skipped, the word ends at the next
// white space character, which is left unread. Any length. Returns false at the end
// of the input before a word.
bool leer_palabra(std::FILE* entrada, std::string* palabra);

// Reads one word from standard input; the end of the input ends the run (ErrorFatal)
// with a message that names what was awaited.
std::string preguntar_palabra(const char* que_se_esperaba);

}  // namespace anillos
