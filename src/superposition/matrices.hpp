// The constant matrices of the candidate conditions: reversal D, mirror M, turn-over J.
#pragma once

// Allocates D (N x N) and fills D, M and J.
void construir_matrices();
