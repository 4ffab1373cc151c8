// The pair distance on the x87 path: one condition after another, the reference for every other path.
#pragma once

namespace anillos {

// Distance between the normalised rings `first` and `second` (blocks of If); leaves the
// best condition and angle in the calling thread's best-match record.
float distancia_d_escalar(const float* first, const float* second);

}  // namespace anillos
