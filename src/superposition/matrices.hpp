// The constant matrices of the candidate conditions: reversal D, mirror M, turn-over J.
#pragma once

// Fills D (N x N, reserved with the working state), M and J.
void construir_matrices();
