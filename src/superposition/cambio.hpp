// Candidate conditions: the second ring renumbered from start u, reversed, mirrored, turned over.
#pragma once

namespace anillos {

// Leaves in Q the block P under condition (u, v, a, b): row m of Q is row
// (m + u) mod N of P after reversal (v != 0, matrix D), mirror (a != 0, M) and
// turn-over (b != 0, J), applied in that order. 0 <= u < N.
void cambio(int u, int v, int a, int b, const float* P, float* Q);

}  // namespace anillos
