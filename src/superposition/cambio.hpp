// Candidate conditions: the second ring renumbered from start u, reversed, mirrored, turned over.
#pragma once

namespace anillos {

// Leaves in Q the block P under condition (u, v, a, b): row m of Q is row
// (m + u) mod N of P after reversal (v != 0, matrix D), mirror (a != 0, M) and
// turn-over (b != 0, J), applied in that order. 0 <= u < N.
void cambio(int u, int v, int a, int b, const float* P, float* Q);

// cambio(0, v, a, b, P, Q) for a block of finite values, bit for bit, without the products:
// each entry of D, M and J is 0 or +-1, so every entry of the product is one exact term
// (+-x) added to terms of zero on a running sum that starts at +0. That sum is +-x, a zero
// of either sign becoming +0; for x finite it is +-x + 0.0f (with no factor at all, the block as it is). The lockstep search forms its
// eight blocks of a pair with it.
void cambio_finito(int v, int a, int b, const float* P, float* Q);

}  // namespace anillos
