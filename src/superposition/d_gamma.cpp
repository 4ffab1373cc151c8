// The objective of the angle search: how far the turned candidate lies from the first ring.
#include "state/estado.hpp"
#include "superposition/giro.hpp"

namespace anillos {

namespace {

// Written once, inlined into both entries: d_gamma runs once per objective value.
inline float desviacion(const float* primero, const float* candidato, float gamma) {
    giro(candidato, gamma, If2cond_gamma);
    return norma(primero, If2cond_gamma);
}

}  // namespace

float desviacion_girada(const float* primero, const float* candidato, float gamma) {
    return desviacion(primero, candidato, gamma);
}

float d_gamma(float gamma) { return desviacion(p_If1, If2cond, gamma); }

}  // namespace anillos
