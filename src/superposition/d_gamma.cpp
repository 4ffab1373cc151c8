// The objective of the angle search: how far the turned candidate lies from the first ring.
#include "state/estado.hpp"
#include "superposition/giro.hpp"

float d_gamma(float gamma) {
    giro(If2cond, gamma, If2cond_gamma);
    return norma(p_If1, If2cond_gamma);
}
