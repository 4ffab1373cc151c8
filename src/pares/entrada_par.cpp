// One pair's entry as text.
#include "pares/entrada_par.hpp"

#include "pares/bloque_pares.hpp"

#include <cstdio>
#include <cstring>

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

}  // namespace

void formatear_entrada(int i, int j, const ResultadoPar& par, const ResultadoPar& registro, char* lista,
                       unsigned* largo_lista, char* detalle, unsigned* largo_detalle) {
    const double d = static_cast<double>(par.d);
    *largo_lista = static_cast<unsigned>(std::snprintf(lista, largo_lista_max, "%.5f\n", d));
    char* p = detalle + std::snprintf(detalle, 32, "%d %d:", i, j);
    p = copiar_nombre(p, i);
    *p++ = ' ';
    p = copiar_nombre(p, j);
    *p++ = ';';
    *p++ = '\t';
    const std::size_t resto = largo_detalle_max - static_cast<std::size_t>(p - detalle);
    p += std::snprintf(p, resto, "d: %.5f, s=%d, v=%d, a=%d, b=%d, gamma=%.4f\n\n", d, registro.u + 1, registro.v,
                       registro.a, registro.b, static_cast<double>(registro.gamma));
    *largo_detalle = static_cast<unsigned>(p - detalle);
}

}  // namespace anillos
