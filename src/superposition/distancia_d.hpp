// Pair superposition distance: the least mean atom distance over every candidate condition.
#pragma once

// Distance between the normalised rings `first` and `second` (blocks of If).
// Leaves the best condition and angle in the calling thread's best-match record.
// Computed in lockstep lanes unless `carriles_en_uso()` is `escalar` (carriles.hpp).
float distancia_d(const float* first, const float* second);

// The same, one condition after another on the x87 path (the reference for every other path).
float distancia_d_escalar(const float* first, const float* second);
