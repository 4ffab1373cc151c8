// The objective of the angle search: how far the turned candidate lies from the first ring.
#include "state/estado.hpp"
#include "superposition/giro.hpp"

float desviacion_girada(const float* primero, const float* candidato, float gamma) {
    giro(candidato, gamma, If2cond_gamma);
    return norma(primero, If2cond_gamma);
}

float d_gamma(float gamma) { return desviacion_girada(p_If1, If2cond, gamma); }
