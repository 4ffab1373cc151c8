// The intrinsic ring frame: two axes in the Cremer-Pople mean plane, the third along its normal.
#include "geometry/cartesian2intrinsic.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "geometry/redondeo_correcto.hpp"
#include "state/estado.hpp"

namespace anillos {

namespace {

using E = extendido;

// Length of a float vector: the squares (exact in extended precision) summed in extended
// precision, rounded to double for its square root. The length itself stays in double;
// only the quotients that use it are rounded to float.
double longitud(const float* v) {
    const E suma = static_cast<E>(v[0]) * v[0] + static_cast<E>(v[1]) * v[1] + static_cast<E>(v[2]) * v[2];
    return std::sqrt(static_cast<double>(suma));
}

// Bit for bit, so that +0 and -0 are told apart.
bool mismo_float(float x, float y) { return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y); }

// One term of a weighted sum: the coordinates of atom r times the weight, added to the
// three running sums, each rounded to float.
void sumar(float* R, const float* r, E peso, float* resultado) {
    for (int j = 0; j < 3; ++j) resultado[j] = static_cast<E>(R[j]) + r[j] * peso;
}

// The weight is the exact sine or cosine rounded to double, and it stays in double, so
// what matters is the three sums it enters. They grow monotonically with the weight:
// when the two ends of the library value's margin give the same sums, so does the
// correctly rounded weight, which lies between them; otherwise MPFR gives that weight.
void sumar_peso(float* R, const float* r, double biblioteca, double (*exacto)(double), double fase) {
    float resultado[3];
    sumar(R, r, biblioteca, resultado);
    // The sine of 0, atom 0's weight, is exactly 0: a margin about it would only bring in
    // signed zeros that the weight itself cannot produce.
    bool decidido = !siempre_mpfr;
    if (decidido && !(fase == 0 && exacto == seno_mpfr)) {
        float bajo[3], alto[3];
        sumar(R, r, debajo(biblioteca), bajo);
        sumar(R, r, encima(biblioteca), alto);
        for (int j = 0; j < 3; ++j)
            decidido = decidido && mismo_float(bajo[j], resultado[j]) && mismo_float(alto[j], resultado[j]);
    }
    if (!decidido) sumar(R, r, exacto(fase), resultado);
    for (int j = 0; j < 3; ++j) R[j] = resultado[j];
}

}  // namespace

void cartesian2intrinsic(const float* coords, int index) {
    (void)index;  // the frame belongs to the ring alone, not to its place in the store

    // Cremer-Pople sums: R1 = sum r_i sin(phi_i), R2 = sum r_i cos(phi_i), with the phase
    // phi_i = 2 pi i / N formed from the float pi in extended precision and rounded to
    // double for the sine and cosine. The weights stay double; each partial sum is a float.
    // For each component the R1 term is added before the R2 term; the two sums are
    // independent, so adding all of R1's before R2's gives the same floats.
    float R1[3] = {0.0f, 0.0f, 0.0f};
    float R2[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < N; ++i) {
        const double fase = (static_cast<E>(pi) + pi) * i / N;
        sumar_peso(R1, coords + 3 * i, std::sin(fase), seno_mpfr, fase);
        sumar_peso(R2, coords + 3 * i, std::cos(fase), coseno_mpfr, fase);
    }

    // First axis along R1.
    float u1[3];
    const double largo1 = longitud(R1);
    for (int j = 0; j < 3; ++j) u1[j] = static_cast<E>(R1[j]) / largo1;

    // Second axis: R2 without its component along u1 (one Gram-Schmidt step), normalised.
    const float d = static_cast<E>(u1[0]) * R2[0] + static_cast<E>(u1[1]) * R2[1] + static_cast<E>(u1[2]) * R2[2];
    float w[3];
    for (int j = 0; j < 3; ++j) {
        const float p = static_cast<E>(u1[j]) * d;
        w[j] = static_cast<E>(R2[j]) - p;
    }
    float u2[3];
    const double largo2 = longitud(w);
    for (int j = 0; j < 3; ++j) u2[j] = static_cast<E>(w[j]) / largo2;

    // Mean-plane normal n = u1 x u2, pointing along R1 x R2: it follows the numbering of the ring.
    const float n[3] = {
        static_cast<float>(static_cast<E>(u1[1]) * u2[2] - static_cast<E>(u2[1]) * u1[2]),
        static_cast<float>(static_cast<E>(u1[2]) * u2[0] - static_cast<E>(u2[2]) * u1[0]),
        static_cast<float>(static_cast<E>(u1[0]) * u2[1] - static_cast<E>(u2[0]) * u1[1]),
    };

    // Frame rows u1, u2, n: each atom's intrinsic coordinates are its projections on them,
    // one dot product in extended precision rounded once.
    const float* const F[3] = {u1, u2, n};
    for (int i = 0; i < N; ++i) {
        const E x = coords[3 * i];
        const E y = coords[3 * i + 1];
        const E z = coords[3 * i + 2];
        for (int j = 0; j < 3; ++j)
            intrinsic[3 * i + j] = static_cast<float>(F[j][0] * x + F[j][1] * y + F[j][2] * z);
    }
}

}  // namespace anillos
