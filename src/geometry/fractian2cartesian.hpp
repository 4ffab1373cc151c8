// Fractional to Cartesian coordinates: a along x, b in the xy plane.
#pragma once

// cell: a, b, c, alpha, beta, gamma (degrees). Writes rows 0..N-1 of `cartesian`.
void fractian2cartesian(const float* cell, const float* frac);

// nullptr when the cell can exist; otherwise a Spanish (ASCII) description of what is
// wrong: an edge that is not positive or not finite, an angle not strictly between
// 0 and 180 degrees, or a radicand of the volume factor that is not positive
// (computed exactly as the conversion computes it). NaN parameters are reported.
// Checked in the order a, b, c, alpha, beta, gamma, volume; the first defect is named.
const char* defecto_celda(const float* cell);
