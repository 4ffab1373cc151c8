// Fuzz target for the dialogue's reading of answers: whatever the user types, reading numbers
// and words comes to the end of the input, and a number is only returned when the digits read
// stand for exactly that value.
//
// Input layout: byte 0 chooses, bit by bit, whether each answer is read as a number or as a
// word (bit set: number); the rest is standard input. After a refused number the rest of the
// line is dropped, as the dialogue does before it asks again. Every read is checked against
// an independent reading of the same bytes: what it returns and where it leaves the stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/dialogo.hpp"

using namespace anillos;

namespace {

[[noreturn]] void fallo() { __builtin_trap(); }

bool blanco(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool cifra(unsigned char c) { return c >= '0' && c <= '9'; }

struct Esperado {
    Respuesta respuesta;
    long long valor;    // when respuesta is numero
    std::size_t hasta;  // where the stream is left
};

// What "%d" makes of the bytes from `p` on: the value is accumulated with a cap far above the
// range of int, so a long run of digits cannot overflow the check itself.
Esperado entero_esperado(const unsigned char* d, std::size_t n, std::size_t p) {
    while (p < n && blanco(d[p])) ++p;
    if (p == n) return {Respuesta::fin_entrada, 0, p};
    bool negativo = false;
    if (d[p] == '+' || d[p] == '-') negativo = d[p++] == '-';
    if (p == n || !cifra(d[p])) return {Respuesta::no_numero, 0, p};
    long long v = 0;
    while (p < n && cifra(d[p])) {
        if (v < (1LL << 40)) v = v * 10 + (d[p] - '0');
        ++p;
    }
    if (negativo) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return {Respuesta::demasiado_grande, 0, p};
    return {Respuesta::numero, v, p};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* entrada, std::size_t tamano) {
    if (tamano < 2) return 0;
    const unsigned patron = entrada[0];
    const unsigned char* d = entrada + 1;
    const std::size_t n = tamano - 1;
    std::FILE* f = fmemopen(const_cast<unsigned char*>(d), n, "r");
    if (f == nullptr) return 0;

    std::size_t pos = 0;  // bytes of the input consumed so far, by the independent reading
    // Every answer but the last consumes at least one byte, or a dropped line does.
    bool fin = false;
    for (std::size_t vuelta = 0; vuelta <= n + 1 && !fin; ++vuelta) {
        if (patron >> (vuelta % 8) & 1u) {
            const Esperado e = entero_esperado(d, n, pos);
            int valor = -7;
            const Respuesta r = leer_entero(f, &valor);
            if (r != e.respuesta) fallo();
            if (r == Respuesta::numero && valor != e.valor) fallo();
            if (r != Respuesta::numero && valor != -7) fallo();  // no value escapes a refused answer
            pos = e.hasta;
            if (static_cast<std::size_t>(std::ftell(f)) != pos) fallo();
            if (r == Respuesta::fin_entrada) {
                fin = true;
            } else if (r != Respuesta::numero) {
                int c;
                do c = std::getc(f);
                while (c != '\n' && c != EOF);
                while (pos < n && d[pos++] != '\n') {
                }
                if (static_cast<std::size_t>(std::ftell(f)) != pos) fallo();
            }
        } else {
            std::size_t p = pos;
            while (p < n && blanco(d[p])) ++p;
            std::size_t q = p;
            while (q < n && !blanco(d[q])) ++q;
            std::string palabra = "previa";
            const bool hay = leer_palabra(f, &palabra);
            if (hay != (p < n)) fallo();
            if (hay && palabra != std::string(reinterpret_cast<const char*>(d + p), q - p)) fallo();
            if (!hay && palabra != "previa") fallo();
            pos = q;
            if (static_cast<std::size_t>(std::ftell(f)) != pos) fallo();
            fin = !hay;
        }
    }
    if (!fin) fallo();  // the reading did not come to the end of the input
    std::fclose(f);
    return 0;
}
