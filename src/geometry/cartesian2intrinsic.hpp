// The intrinsic ring frame: two axes in the Cremer-Pople mean plane, the third along its normal.
#pragma once

namespace anillos {

// Writes the centred block `coords` in its intrinsic frame to `intrinsic`.
// `index` is the molecule being read; the result does not depend on it.
void cartesian2intrinsic(const float* coords, int index);

}  // namespace anillos
