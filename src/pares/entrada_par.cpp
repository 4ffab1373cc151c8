// One pair's entry as text.
#include "pares/entrada_par.hpp"

#include "pares/bloque_pares.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "state/estado.hpp"

namespace anillos {

bool texto_de_entradas = true;
long long primer_par = 0;

namespace {

// The name as its slot holds it, up to the ';' that ends it; returns the byte after it.
char* copiar_nombre(char* destino, int molecula) {
    const char* ranura = ranura_nombre(molecula);
    const void* fin = std::memchr(ranura, ';', static_cast<std::size_t>(long_max_nombre));
    const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(fin) - ranura);
    std::memcpy(destino, ranura, n);
    return destino + n;
}

// `valor` with `cifras` decimals, as "%.<cifras>f" prints it: std::to_chars with a precision
// gives printf's digits, exactly rounded, without parsing a format at every pair. Room is
// known to be enough (the longest float takes 47 bytes); whatever does not fit, and any value
// that is not finite, goes through snprintf.
char* escribir_fijo(char* p, char* fin, double valor, int cifras) {
    if (std::isfinite(valor)) {
        const std::to_chars_result r = std::to_chars(p, fin, valor, std::chars_format::fixed, cifras);
        if (r.ec == std::errc()) return r.ptr;
    }
    return p + std::snprintf(p, static_cast<std::size_t>(fin - p), cifras == 5 ? "%.5f" : "%.4f", valor);
}

char* escribir_entero(char* p, char* fin, int valor) { return std::to_chars(p, fin, valor).ptr; }

char* escribir_texto(char* p, std::string_view texto) { return std::copy(texto.begin(), texto.end(), p); }

}  // namespace

void formatear_entrada(int i, int j, const ResultadoPar& par, const ResultadoPar& registro, char* lista,
                       unsigned* largo_lista, char* detalle, unsigned* largo_detalle) {
    const double d = static_cast<double>(par.d);
    char* q = escribir_fijo(lista, lista + largo_lista_max - 1, d, 5);
    *q++ = '\n';
    *largo_lista = static_cast<unsigned>(q - lista);
    char* const fin = detalle + largo_detalle_max;
    char* p = escribir_entero(detalle, fin, i);
    *p++ = ' ';
    p = escribir_entero(p, fin, j);
    *p++ = ':';
    p = copiar_nombre(p, i);
    *p++ = ' ';
    p = copiar_nombre(p, j);
    *p++ = ';';
    *p++ = '\t';
    // "d: %.5f, s=%d, v=%d, a=%d, b=%d, gamma=%.4f\n\n"
    p = escribir_fijo(escribir_texto(p, "d: "), fin, d, 5);
    const int enteros[4] = {registro.u + 1, registro.v, registro.a, registro.b};
    const char* const rotulos[4] = {", s=", ", v=", ", a=", ", b="};
    for (int k = 0; k < 4; ++k) p = escribir_entero(escribir_texto(p, rotulos[k]), fin, enteros[k]);
    p = escribir_fijo(escribir_texto(p, ", gamma="), fin, static_cast<double>(registro.gamma), 4);
    *p++ = '\n';
    *p++ = '\n';
    *largo_detalle = static_cast<unsigned>(p - detalle);
}

}  // namespace anillos
