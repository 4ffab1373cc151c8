// The objective of the angle search: in-plane rotation and mean atom deviation.
#pragma once

namespace anillos {

// Q = P turned about the ring normal (z) by gamma radians; Q must not overlap P.
void giro(const float* P, float gamma, float* Q);

// Mean over the N atoms of the Euclidean distance between rows of A and B.
float norma(const float* A, const float* B);

// Mean deviation from `primero` of `candidato` turned by gamma (the turned block is left in
// the thread's If2cond_gamma): the objective of the angle search, on the x87 path.
float desviacion_girada(const float* primero, const float* candidato, float gamma);

// The same for the candidate If2cond and p_If1, as Brent's minimiser calls it.
float d_gamma(float gamma);

}  // namespace anillos
