// Fractional to Cartesian coordinates: a along x, b in the xy plane.
#pragma once

namespace anillos {

// cell: a, b, c, alpha, beta, gamma (degrees). Writes rows 0..N-1 of `cartesian`.
void fractian2cartesian(const float* cell, const float* frac);

// nullptr when the cell can exist; otherwise a Spanish (ASCII) description of what is
// wrong: an edge that is not positive or not finite, an angle not strictly between
// 0 and 180 degrees, a radicand of the volume factor that is not positive (computed
// exactly as the conversion computes it), or one too small to stand out of the rounding
// of the single-precision cosines (a nearly flat cell). NaN parameters are reported.
// Checked in the order a, b, c, alpha, beta, gamma, volume; the first defect is named.
const char* defecto_celda(const float* cell);

// True when the Cartesian coordinates that fractian2cartesian gives in single precision
// cannot keep the ring's N atoms apart: the mean bond length that the data describe is
// below 2^10 rounding units of the largest coordinate (a cell far too large for the ring,
// or coordinates that need more digits than single precision has). False for a ring whose
// atoms coincide in the data. The cell must be one that can exist.
bool atomos_indistinguibles(const float* cell, const float* frac);

}  // namespace anillos
