// The one matrix product of the superposition search, Y = X * Z on row-major float arrays.
#pragma once

namespace anillos {

// X is rows x inner, Z is inner x cols, Y (rows x cols) must not overlap X or Z.
// Each element is a float running sum, starting at +0, of the exact products
// X(i,k) * Z(k,j) for k upward, rounded to single precision after every term.
void multYXZ(const float* X, const float* Z, float* Y, int rows, int inner, int cols);

}  // namespace anillos
