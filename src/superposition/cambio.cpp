// Candidate conditions: the second ring renumbered from another atom, reversed, mirrored, turned over.
#include "superposition/cambio.hpp"

#include <cstddef>
#include <vector>

#include "state/estado.hpp"
#include "superposition/multYXZ.hpp"

namespace anillos {

namespace {

// The N x N cyclic shift matrix of the current call. It is rebuilt on every call
// with u != 0; the storage only grows, so the search does not allocate per pair.
thread_local std::vector<float> desplazamiento;

}  // namespace

void cambio(int u, int v, int a, int b, const float* P, float* Q) {
    // R = [D] P [M] [J]: reversal first, then mirror, then turn-over. Each product goes
    // into a block of its own: the last one into Ifpre_inicial, the ones before it into
    // mult_temp1 and then mult_temp2. With no factor at all R is P itself.
    int quedan = (v != 0) + (a != 0) + (b != 0);
    float* const intermedios[2] = {mult_temp1, mult_temp2};
    int usados = 0;
    const float* R = P;
    auto siguiente_destino = [&]() -> float* {
        return --quedan == 0 ? Ifpre_inicial : intermedios[usados++];
    };

    if (v != 0) {
        float* destino = siguiente_destino();
        multYXZ(D, R, destino, N, N, 3);
        R = destino;
    }
    if (a != 0) {
        float* destino = siguiente_destino();
        multYXZ(R, M, destino, N, 3, 3);
        R = destino;
    }
    if (b != 0) {
        float* destino = siguiente_destino();
        multYXZ(R, J, destino, N, 3, 3);
        R = destino;
    }

    if (u == 0) {
        for (int e = 0; e < 3 * N; ++e) Q[e] = R[e];
        return;
    }

    // Row m of the shift picks row (m + u) mod N of R: atom u becomes the first atom.
    const std::size_t n = static_cast<std::size_t>(N);
    if (desplazamiento.size() < n * n) desplazamiento.resize(n * n);
    float* const C = desplazamiento.data();
    for (std::size_t e = 0; e < n * n; ++e) C[e] = 0.0f;
    for (int m = 0; m < N - u; ++m) C[m * N + (m + u)] = 1.0f;
    for (int m = 0; m < u; ++m) C[(N - u + m) * N + m] = 1.0f;
    multYXZ(C, R, Q, N, N, 3);
}

void cambios_finitos(const double* P, double* Q) {
    // Reversal keeps atom 0 and reads the others backward; the mirror flips z; the
    // turn-over swaps x and y and flips z; so z is flipped when exactly one of them is set.
    const std::size_t n = static_cast<std::size_t>(N);
    for (std::size_t m = 0; m < n; ++m) {
        const double* const p = P + 3 * m;               // v = 0
        const double* const r = P + 3 * (m != 0 ? n - m : 0);  // v = 1
        double* const x = Q + 24 * m;
        double* const y = x + 8;
        double* const z = x + 16;
        for (int v = 0; v < 2; ++v) {
            const double* const f = v == 0 ? p : r;
            const double fx = f[0] + 0.0, fy = f[1] + 0.0, fz = f[2] + 0.0, menos_fz = -f[2] + 0.0;
            const int o = 4 * v;
            // (a, b) = (0, 0), (0, 1), (1, 0), (1, 1)
            x[o] = fx, x[o + 1] = fy, x[o + 2] = fx, x[o + 3] = fy;
            y[o] = fy, y[o + 1] = fx, y[o + 2] = fy, y[o + 3] = fx;
            z[o] = fz, z[o + 1] = menos_fz, z[o + 2] = menos_fz, z[o + 3] = fz;
        }
    }
}

}  // namespace anillos
