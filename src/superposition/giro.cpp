// In-plane rotation of a ring about its mean-plane normal, the z axis of its intrinsic frame.
#include "superposition/giro.hpp"

#include <cmath>

#include "state/estado.hpp"
#include "superposition/multYXZ.hpp"

void giro(const float* P, float gamma, float* Q) {
    // Cosine and sine in double precision, each rounded to float once; the -sin entry is
    // the negated rounded sine, so the two sine entries are exact negatives.
    const float c = static_cast<float>(std::cos(static_cast<double>(gamma)));
    const float s = static_cast<float>(std::sin(static_cast<double>(gamma)));
    // Atoms are row vectors: (x, y, z) -> (x c + y s, -x s + y c, z), a turn by -gamma
    // as seen from +z.
    const float rotacion[9] = {c, -s, 0.0f,
                               s, c, 0.0f,
                               0.0f, 0.0f, 1.0f};
    multYXZ(P, rotacion, Q, N, 3, 3);
}
