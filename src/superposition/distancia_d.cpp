// Pair superposition distance: the lockstep search, or the scalar one on request.
#include "superposition/distancia_d.hpp"

#include "superposition/busqueda_conjunta.hpp"
#include "superposition/busqueda_escalar.hpp"
#include "superposition/carriles.hpp"

namespace anillos {

float distancia_d(const float* first, const float* second) {
    if (carriles_en_uso() != Carriles::escalar) return distancia_d_conjunta(first, second);
    return distancia_d_escalar(first, second);
}

}  // namespace anillos
