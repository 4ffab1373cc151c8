// The console dialogue: reading numbers and words, asking again after a wrong answer.
#include "console/dialogo.hpp"

#include <cctype>
#include <climits>

#include "state/error_fatal.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

// The six characters are written out, so the locale has no say in what counts as blank. EOF is not
// among them, which is what ends the skipping loops at the end of the input.
bool es_blanco(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void descartar_linea(std::FILE* entrada) {
    int c;
    do c = std::getc(entrada);
    while (c != '\n' && c != EOF);
}

}  // namespace

Respuesta leer_entero(std::FILE* entrada, int* valor) {
    int c;
    do c = std::getc(entrada);
    while (es_blanco(c));
    if (c == EOF) return Respuesta::fin_entrada;
    bool negativo = false;
    if (c == '+' || c == '-') {
        negativo = c == '-';
        c = std::getc(entrada);
    }
    if (c == EOF || !std::isdigit(c)) {
        // Only the character after the sign goes back: of "-x" the sign is consumed and "x" stays
        // unread.
        if (c != EOF) std::ungetc(c, entrada);
        return Respuesta::no_numero;
    }
    long long n = 0;
    bool grande = false;
    while (c != EOF && std::isdigit(c)) {
        // Past the limit n stops growing, so it cannot overflow, but the remaining digits are
        // still consumed as part of the same number. The limit is INT_MAX + 1 because
        // "-2147483648" is a valid int; the same digits without the sign are refused by the test
        // against INT_MAX below.
        if (!grande) {
            n = n * 10 + (c - '0');
            if (n > static_cast<long long>(INT_MAX) + 1) grande = true;
        }
        c = std::getc(entrada);
    }
    if (c != EOF) std::ungetc(c, entrada);
    if (negativo) n = -n;
    // Digits stop counting just above INT_MAX + 1, so a negative n is never below INT_MIN.
    if (grande || n > INT_MAX) return Respuesta::demasiado_grande;
    *valor = static_cast<int>(n);
    return Respuesta::numero;
}

// The empty string is the sign of acceptance for the callers. `valor` counts only when `respuesta`
// is `numero`, so it may hold anything otherwise.
std::string motivo_no_valido(Respuesta respuesta, int valor, int minimo, int maximo) {
    char texto[160];
    switch (respuesta) {
        case Respuesta::numero:
            if (valor >= minimo && valor <= maximo) return "";
            std::snprintf(texto, sizeof texto, "%d no es válido aquí; el valor debe estar entre %d y %d", valor,
                          minimo, maximo);
            return local(texto);
        case Respuesta::no_numero:
            return local("la respuesta no es un número entero; escriba solo cifras");
        case Respuesta::demasiado_grande:
            std::snprintf(texto, sizeof texto, "el número es demasiado grande; el valor debe estar entre %d y %d",
                          minimo, maximo);
            return local(texto);
        case Respuesta::fin_entrada:
            break;
    }
    return local("la entrada terminó mientras se esperaba un número");
}

int preguntar_entero(const char* pregunta, int minimo, int maximo) {
    for (;;) {
        std::fputs(pregunta, stdout);
        std::fflush(stdout);
        int valor = 0;
        Respuesta respuesta = leer_entero(stdin, &valor);
        // The answer is the whole word: "6abc" or "6.5" is no number, not a 6 and a rest.
        if (respuesta == Respuesta::numero) {
            const int siguiente = std::getc(stdin);
            if (siguiente != EOF) std::ungetc(siguiente, stdin);
            if (siguiente != EOF && !es_blanco(siguiente)) respuesta = Respuesta::no_numero;
        }
        const std::string motivo = motivo_no_valido(respuesta, valor, minimo, maximo);
        if (motivo.empty()) return valor;
        // Asking again would meet the same end of input without end, so this is the one refusal
        // that leaves the loop by an exception.
        if (respuesta == Respuesta::fin_entrada) throw ErrorFatal(motivo);
        // The answer's own line ended at the Enter; one empty line sets the message apart.
        std::fflush(stdout);
        std::fputs("\n", stderr);
        decir_error(motivo);
        // leer_entero leaves the offending character unread, so without this the next round would
        // stumble on it again. After a number out of range it takes the pending line end; after
        // "6abc" it takes "abc" as well.
        descartar_linea(stdin);
    }
}

bool leer_palabra(std::FILE* entrada, std::string* palabra) {
    int c;
    do c = std::getc(entrada);
    while (es_blanco(c));
    if (c == EOF) return false;
    // Cleared only once a word is certain: at the end of the input the caller's string keeps its
    // content.
    palabra->clear();
    while (c != EOF && !es_blanco(c)) {
        palabra->push_back(static_cast<char>(c));
        c = std::getc(entrada);
    }
    if (c != EOF) std::ungetc(c, entrada);
    return true;
}

std::string preguntar_palabra(const char* que_se_esperaba) {
    std::fflush(stdout);
    std::string palabra;
    if (!leer_palabra(stdin, &palabra))
        lanzar_error("la entrada terminó mientras se esperaba %s", local(que_se_esperaba).c_str());
    return palabra;
}

}  // namespace anillos
