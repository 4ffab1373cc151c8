// Mean atom-to-atom distance of two rings, the measure of how far apart they are in shape.
#include <cmath>

#include "state/estado.hpp"
#include "state/precision.hpp"
#include "superposition/giro.hpp"

namespace anillos {

float norma(const float* A, const float* B) {
    float total = 0.0f;
    for (int i = 0; i < N; ++i) {
        // Squared distance of atom i, summed in a float and so rounded after each coordinate.
        float suma_atomo = 0.0f;
        for (int j = 0; j < 3; ++j) {
            // The difference is formed in extended precision, rounded to double and squared there.
            const extendido diferencia =
                static_cast<extendido>(A[3 * i + j]) - static_cast<extendido>(B[3 * i + j]);
            const double cuadrado = static_cast<double>(diferencia) * static_cast<double>(diferencia);
            suma_atomo = static_cast<extendido>(suma_atomo) + static_cast<extendido>(cuadrado);
        }
        const double distancia = std::sqrt(static_cast<double>(suma_atomo));
        total = static_cast<extendido>(total) + static_cast<extendido>(distancia);
    }
    // The mean of the distances, not their root mean square.
    return static_cast<float>(static_cast<extendido>(total) / static_cast<extendido>(N));
}

}  // namespace anillos
