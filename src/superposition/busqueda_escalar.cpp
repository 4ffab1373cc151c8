// The pair distance on the x87 path: each condition's candidate, its angle search, the record.
#include "superposition/busqueda_escalar.hpp"

#include "state/estado.hpp"
#include "superposition/brent.hpp"
#include "superposition/busqueda_angulo.hpp"
#include "superposition/cambio.hpp"
#include "superposition/giro.hpp"

namespace anillos {

float distancia_d_escalar(const float* first, const float* second) {
    p_If1 = first;
    iniciar_registro();
    float angulo = 0.0f;
    const int condiciones = condiciones_del_par();
    for (int c = 0; c < condiciones; ++c) {
        const Condicion k = condicion(c);
        cambio(k.u, k.v, k.a, k.b, second, If2cond);
        const float distancia = brent(angulo_abajo, angulo_inicio, angulo_arriba, d_gamma, tolerancia_angulo, &angulo);
        anotar_condicion(c, distancia, angulo);
    }
    return dmin;
}

}  // namespace anillos
