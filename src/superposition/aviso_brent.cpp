// The minimiser's message at its iteration limit, printed at once or deferred.
#include "superposition/aviso_brent.hpp"

#include <cstdio>

namespace anillos {

thread_local int* avisos_diferidos = nullptr;

void avisar_iteraciones_brent() {
    if (avisos_diferidos != nullptr)
        ++*avisos_diferidos;
    else
        imprimir_avisos_brent(1);
}

void imprimir_avisos_brent(int cuantos) {
    for (int n = 0; n < cuantos; ++n) std::fputs("Too many iterations in brent", stdout);
}

}  // namespace anillos
