// The conditions of a pair and the one rule by which their results enter the best-match record.
#include "superposition/busqueda_angulo.hpp"

#include "state/estado.hpp"

namespace anillos {

Condicion condicion(int c) { return {S[c / 8] - 1, (c >> 2) & 1, (c >> 1) & 1, c & 1}; }

int condiciones_del_par() { return 8 * size_s; }

void iniciar_registro() { dmin = distancia_inicial; }

void anotar_condicion(int c, float distancia, float gamma) {
    if (!(dmin > distancia)) return;
    const Condicion k = condicion(c);
    dmin = distancia;
    umin = k.u;
    vmin = k.v;
    amin = k.a;
    bmin = k.b;
    gamma_min = gamma;
}

}  // namespace anillos
