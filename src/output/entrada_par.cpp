// One pair's entry in the distance list and in the detail report.
#include "output/entrada_par.hpp"

#include <cstring>

#include "state/estado.hpp"

namespace {

// The name as its slot holds it, up to the ';' that ends it.
void escribir_nombre(std::FILE* f, int molecula) {
    const char* ranura = ranura_nombre(molecula);
    const void* fin = std::memchr(ranura, ';', static_cast<std::size_t>(long_max_nombre));
    std::fwrite(ranura, 1, static_cast<std::size_t>(static_cast<const char*>(fin) - ranura), f);
}

}  // namespace

void escribir_entrada(std::FILE* lista, std::FILE* detalle, int i, int j, const ResultadoPar& par,
                      ResultadoPar* registro) {
    if (par.d < 10000.0f) *registro = par;
    std::fprintf(lista, "%.5f\n", static_cast<double>(par.d));
    std::fprintf(detalle, "%d %d:", i, j);
    escribir_nombre(detalle, i);
    std::fputc(' ', detalle);
    escribir_nombre(detalle, j);
    std::fputs(";\t", detalle);
    std::fprintf(detalle, "d: %.5f, s=%d, v=%d, a=%d, b=%d, gamma=%.4f\n\n", static_cast<double>(par.d),
                 registro->u + 1, registro->v, registro->a, registro->b, static_cast<double>(registro->gamma));
}
