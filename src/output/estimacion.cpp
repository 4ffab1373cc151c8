// How big the two result files of a run will be, and whether their folder has room for them.
#include "output/estimacion.hpp"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>

#include "state/estado.hpp"

namespace anillos {

namespace {

std::uint64_t cifras(std::int64_t n) {
    std::uint64_t c = 1;
    while (n >= 10) n /= 10, ++c;
    return c;
}

}  // namespace

Estimacion estimar_resultados(int L) {
    Estimacion e;
    if (L < 2) return e;
    const std::int64_t l = L;
    e.pares = l * (l - 1) / 2;
    const std::uint64_t pares = static_cast<std::uint64_t>(e.pares);
    // Distance list: "0.01780\n".
    e.lista = 8 * pares;
    // Detail report: "i j:<name i> <name j>;\td: 0.01780, s=3, v=1, a=1, b=1, gamma=2.6196\n\n".
    // Every molecule stands in L - 1 pairs, with its number and its name.
    std::uint64_t por_molecula = 0;
    for (int k = 0; k < L; ++k) {
        const char* ranura = ranura_nombre(k);
        const void* fin = std::memchr(ranura, ';', static_cast<std::size_t>(long_max_nombre));
        por_molecula += static_cast<std::uint64_t>(static_cast<const char*>(fin) - ranura) + cifras(k);
    }
    // The start position printed is one of S; its digits are counted for the widest one.
    int s_max = 1;
    for (int n = 0; n < size_s; ++n)
        if (S[n] > s_max) s_max = S[n];
    const std::uint64_t fijo = std::strlen(" :") + std::strlen(" ;\t") +
                               std::strlen("d: 0.00000, s=, v=0, a=0, b=0, gamma=0.0000\n\n") + cifras(s_max);
    e.detalle = static_cast<std::uint64_t>(l - 1) * por_molecula + pares * fijo;
    return e;
}

std::int64_t espacio_libre(const std::string& archivo) {
    const std::size_t barra = archivo.rfind('/');
    const std::string carpeta = barra == std::string::npos ? "." : barra == 0 ? "/" : archivo.substr(0, barra);
    struct statvfs v;
    if (statvfs(carpeta.c_str(), &v) != 0) return -1;
    const unsigned long long libres = static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
    return libres > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(libres);
}

std::string tamano_legible(std::uint64_t bytes) {
    char texto[48];
    const char* unidades[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) {
        std::snprintf(texto, sizeof texto, "%llu bytes", static_cast<unsigned long long>(bytes));
        return texto;
    }
    double v = static_cast<double>(bytes) / 1024.0;
    int u = 0;
    while (v >= 1024.0 && u < 3) v /= 1024.0, ++u;
    std::snprintf(texto, sizeof texto, "%.1f %s", v, unidades[u]);
    return texto;
}

}  // namespace anillos
