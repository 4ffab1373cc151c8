// The constant matrices of the candidate conditions: reversal D, mirror M, turn-over J.
#pragma once

namespace anillos {

// Fills D (N x N, reserved with the working state), M and J; preparar_estado calls it.
void construir_matrices();

}  // namespace anillos
