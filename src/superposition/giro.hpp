// The objective of the angle search: in-plane rotation and mean atom deviation.
#pragma once

// Q = P turned about the ring normal (z) by gamma radians; Q must not overlap P.
void giro(const float* P, float gamma, float* Q);

// Mean over the N atoms of the Euclidean distance between rows of A and B.
float norma(const float* A, const float* B);

// Mean deviation from p_If1 of the candidate If2cond turned by gamma.
float d_gamma(float gamma);
