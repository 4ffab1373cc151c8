// The one matrix product of the superposition search: renumberings, mirror, turn-over and rotation.
#include "superposition/multYXZ.hpp"

#include "state/precision.hpp"

namespace anillos {

void multYXZ(const float* X, const float* Z, float* Y, int rows, int inner, int cols) {
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            // The product of two floats is exact in extended precision; the running sum
            // is a float, so it is rounded after every term and the order k = 0, 1, ...
            // decides the digits. Starting at +0 turns every zero result into +0.
            float suma = 0.0f;
            for (int k = 0; k < inner; ++k)
                suma = static_cast<extendido>(suma) +
                       static_cast<extendido>(X[i * inner + k]) * static_cast<extendido>(Z[k * cols + j]);
            Y[i * cols + j] = suma;
        }
    }
}

}  // namespace anillos
