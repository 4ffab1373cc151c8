// Centring: moves the geometric centre of a ring, the plain mean of its atoms, to the origin.
#include "geometry/centro_geometrico.hpp"

#include "state/estado.hpp"

namespace anillos {

void centro_geometrico(float* coords) {
    using E = extendido;
    // The sums are floats: every partial sum is rounded, in atom order.
    float Sx = 0.0f;
    float Sy = 0.0f;
    float Sz = 0.0f;
    for (int i = 0; i < N; ++i) {
        Sx = static_cast<E>(Sx) + coords[3 * i];
        Sy = static_cast<E>(Sy) + coords[3 * i + 1];
        Sz = static_cast<E>(Sz) + coords[3 * i + 2];
    }
    const float Mx = static_cast<E>(Sx) / N;
    const float My = static_cast<E>(Sy) / N;
    const float Mz = static_cast<E>(Sz) / N;
    for (int i = 0; i < N; ++i) {
        coords[3 * i] = static_cast<E>(coords[3 * i]) - Mx;
        coords[3 * i + 1] = static_cast<E>(coords[3 * i + 1]) - My;
        coords[3 * i + 2] = static_cast<E>(coords[3 * i + 2]) - Mz;
    }
}

}  // namespace anillos
