// In-plane rotation of a ring about its mean-plane normal, the z axis of its intrinsic frame.
#include "superposition/giro.hpp"

#include <cmath>

#include "state/estado.hpp"
#include "state/precision.hpp"
#include "superposition/multYXZ.hpp"

namespace anillos {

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
    // This is the product P * rotacion term by term, as multYXZ forms it, without the
    // terms of the four zero entries: for a finite atom each of them adds an exact +0 or
    // -0 to a running sum that is never -0, which leaves the sum as it is. The third
    // column reduces to +0 + z (a -0 comes out as +0). An atom that is not finite takes
    // the full product, where 0 times infinity gives not-a-number.
    for (int a = 0; a < N; ++a) {
        const float* p = P + 3 * a;
        float* q = Q + 3 * a;
        if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) {
            multYXZ(p, rotacion, q, 1, 3, 3);
            continue;
        }
        const float x = p[0], y = p[1], z = p[2];
        const float x_c = 0.0 + static_cast<extendido>(x) * static_cast<extendido>(c);
        const float x_menos_s = 0.0 + static_cast<extendido>(x) * static_cast<extendido>(rotacion[1]);
        q[0] = static_cast<extendido>(x_c) + static_cast<extendido>(y) * static_cast<extendido>(s);
        q[1] = static_cast<extendido>(x_menos_s) + static_cast<extendido>(y) * static_cast<extendido>(c);
        q[2] = 0.0 + static_cast<extendido>(z);
    }
}

}  // namespace anillos
