// Candidate conditions: the second ring renumbered from start u, reversed, mirrored, turned over.
#pragma once

#include <cstddef>

namespace anillos {

// Leaves in Q the block P under condition (u, v, a, b): row m of Q is row
// (m + u) mod N of P after reversal (v != 0, matrix D), mirror (a != 0, M) and
// turn-over (b != 0, J), applied in that order. 0 <= u < N.
void cambio(int u, int v, int a, int b, const float* P, float* Q);

// cambio(0, v, a, b, P, Q) for a block of finite values under all eight (v, a, b) at once,
// each entry plus +0, bit for bit, without the products, and in double: P is the block
// widened exactly, and entry e of the block of vab = 4v + 2a + b goes to Q[8e + vab]. Each
// entry of D, M and J is 0 or +-1, so every entry of the product is one exact term (+-x)
// added to terms of zero on a running sum that starts at +0: that sum is +-x, a zero of
// either sign becoming +0, which is +-x + 0 in double as in float. With no factor the
// products leave the block as it is, -0 kept; the + 0 then gives what every start but 0
// gives (its shift product adds the same +0). The lockstep search forms the eight blocks
// of a pair with it.
void cambios_finitos(const double* P, double* Q);

}  // namespace anillos
