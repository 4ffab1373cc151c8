// Pair superposition distance: the least mean atom distance over every candidate condition.
#pragma once

namespace anillos {

// Distance between the normalised rings `first` and `second` (blocks of If).
// Leaves the best condition and angle in the calling thread's best-match record.
// Computed in lockstep lanes unless `carriles_en_uso()` is `escalar` (carriles.hpp); the
// scalar path itself is distancia_d_escalar (busqueda_escalar.hpp).
float distancia_d(const float* first, const float* second);

}  // namespace anillos
