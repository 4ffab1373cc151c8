// Pair superposition distance: the least mean atom distance over every candidate condition.
#pragma once

// Distance between the normalised rings `first` and `second` (blocks of If).
// Leaves the best condition and angle in the calling thread's best-match record.
float distancia_d(const float* first, const float* second);
