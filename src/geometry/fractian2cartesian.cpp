// Fractional to Cartesian coordinates: the crystallographic orthogonalisation, a along x, b in the xy plane.
#include "geometry/fractian2cartesian.hpp"

#include <cmath>

#include "geometry/redondeo_correcto.hpp"
#include "state/estado.hpp"

namespace anillos {

namespace {

using E = extendido;

// Cosine of a cell angle in degrees. The angle is divided by 180 first and the quotient
// multiplied by the float `pi` (one step below the nearest float to pi), all in extended
// precision; the radian value is rounded to double only when the cosine receives it.
// That `pi` is why cos(90) is 7.5497901e-8 and not 0. The cosine and the sine are the
// exact values rounded to double and then to float.
E radianes(float grados) { return (static_cast<E>(grados) / 180) * static_cast<E>(pi); }

float coseno(float grados) { return coseno_float(static_cast<double>(radianes(grados))); }

float seno(float grados) { return seno_float(static_cast<double>(radianes(grados))); }

// Radicand of the volume factor, 1 - ca^2 - cb^2 - cg^2 + 2 ca cb cg, exactly as the
// conversion takes its square root: each square the product of the float with itself in
// double (exact, 48 bits), the first two partial results held in double, 2 ca cb cg
// formed as (ca + ca) cb cg, the rest in extended precision and rounded to double for
// the square root.
double cuadrado(float c) { return static_cast<double>(c) * static_cast<double>(c); }

double radicando_volumen(float ca, float cb, float cg) {
    const double uno_menos_a = static_cast<E>(1) - static_cast<E>(cuadrado(ca));
    const double uno_menos_ab = static_cast<E>(uno_menos_a) - static_cast<E>(cuadrado(cb));
    return static_cast<double>(static_cast<E>(uno_menos_ab) - static_cast<E>(cuadrado(cg)) +
                               (static_cast<E>(ca) + ca) * cb * cg);
}

// Coefficients m12, m13, m22, m23, m33 of the upper-triangular orthogonalisation matrix,
// whose rows are (a, m12, m13), (0, m22, m23), (0, 0, m33), each one expression in extended
// precision; the conversion rounds each to float once.
void coeficientes(const float* cell, E* m) {
    const float b = cell[1];
    const float c = cell[2];
    const float ca = coseno(cell[3]);
    const float cb = coseno(cell[4]);
    const float cg = coseno(cell[5]);
    const float sg = seno(cell[5]);
    const float V = static_cast<float>(std::sqrt(radicando_volumen(ca, cb, cg)));
    m[0] = static_cast<E>(b) * cg;
    m[1] = static_cast<E>(c) * cb;
    m[2] = static_cast<E>(b) * sg;
    m[3] = (static_cast<E>(ca) - static_cast<E>(cb) * cg) * c / sg;
    m[4] = static_cast<E>(c) * V / sg;
}

// How far the radicand computed from the single-precision cosines may lie from that of the
// angles as written. Each cosine is off by its rounding to float (at most 2^-24 |c|) and by
// the low `pi`, which shortens every radian value theta by the fraction (pi - `pi`) / pi,
// 4.8e-8, and so moves the cosine by up to that fraction of theta |sin theta|. The radicand
// follows through its gradient 2 (cb cg - ca), 2 (ca cg - cb), 2 (ca cb - cg); its second
// derivatives are at most 2 in size, so 9 times the largest error squared bounds the
// second-order term; its evaluation in double adds a few units of 2^-53, here 2^-49.
E error_radicando(const float* cell, float ca, float cb, float cg) {
    // pi rounded to the 64-bit significand: 0xC90FDAA22168C234C4C6... rounds up.
    const E pi_exacto = escalado(static_cast<E>(0xC90FDAA22168C235ULL), -62);
    const E acorte = (pi_exacto - static_cast<E>(pi)) / pi_exacto;
    const E c[3] = {ca, cb, cg};
    const E gradiente[3] = {2 * (static_cast<E>(cb) * cg - ca), 2 * (static_cast<E>(ca) * cg - cb),
                            2 * (static_cast<E>(ca) * cb - cg)};
    E primer_orden = 0;
    E mayor = 0;
    for (int q = 0; q < 3; ++q) {
        const E d = escalado(absoluto(c[q]), -24) +
                  acorte * radianes(cell[3 + q]) * absoluto(static_cast<E>(seno(cell[3 + q])));
        primer_orden += absoluto(gradiente[q]) * d;
        mayor = maximo(mayor, d);
    }
    return primer_orden + 9 * mayor * mayor + escalado(static_cast<E>(1), -49);
}

const char* const arista_no_positiva[3] = {"la arista a no es positiva", "la arista b no es positiva",
                                           "la arista c no es positiva"};
const char* const arista_infinita[3] = {"la arista a no es finita", "la arista b no es finita",
                                        "la arista c no es finita"};
const char* const angulo_fuera[3] = {
    "el ángulo alpha no está estrictamente entre 0 y 180 grados",
    "el ángulo beta no está estrictamente entre 0 y 180 grados",
    "el ángulo gamma no está estrictamente entre 0 y 180 grados",
};

}  // namespace

void fractian2cartesian(const float* cell, const float* frac) {
    const float a = cell[0];
    E m[5];
    coeficientes(cell, m);
    const float m12 = static_cast<float>(m[0]), m13 = static_cast<float>(m[1]), m22 = static_cast<float>(m[2]),
                m23 = static_cast<float>(m[3]), m33 = static_cast<float>(m[4]);

    for (int i = 0; i < N; ++i) {
        const E fx = frac[3 * i];
        const E fy = frac[3 * i + 1];
        const E fz = frac[3 * i + 2];
        cartesian[3 * i] = static_cast<float>(a * fx + fy * m12 + fz * m13);
        cartesian[3 * i + 1] = static_cast<float>(fy * m22 + fz * m23);
        cartesian[3 * i + 2] = static_cast<float>(fz * m33);
    }
}

const char* defecto_celda(const float* cell) {
    // Written so that a NaN fails every test and is reported.
    for (int q = 0; q < 3; ++q) {
        if (!(cell[q] > 0.0f)) return arista_no_positiva[q];
        if (std::isinf(cell[q])) return arista_infinita[q];
    }
    for (int q = 0; q < 3; ++q)
        if (!(cell[3 + q] > 0.0f && cell[3 + q] < 180.0f)) return angulo_fuera[q];
    const float ca = coseno(cell[3]), cb = coseno(cell[4]), cg = coseno(cell[5]);
    const double radicando = radicando_volumen(ca, cb, cg);
    if (!(radicando > 0.0))
        return "los ángulos no pueden formar una celda (el radicando del factor de volumen no es positivo)";
    // Near a flat cell the sign and size of the radicand are lost in the rounding of the
    // cosines: angles of exactly 120, 120 and 120 degrees leave it at 4e-7, a gamma of 1e-19
    // degrees (its cosine rounds to 1) at about 1e-16, and such a cell would be converted into
    // coordinates scaled by a volume factor that means nothing. The cell is taken to exist when
    // its radicand exceeds its error bound 1024 times: the volume factor, its square root, is
    // then right to one part in 2000, and an angle within about 0.6 degrees of 0 or 180 is
    // refused unless the other two are as small. Real cells stay far above: the radicand is
    // over 5e6 times its bound in the example data, 1.3e6 times for a monoclinic beta of 150
    // degrees and 5000 times for the rhombohedral primitive cell of a long polytype (alpha =
    // beta = gamma = 2 degrees).
    if (!(static_cast<E>(radicando) > 1024 * error_radicando(cell, ca, cb, cg)))
        return "los ángulos casi no encierran volumen, demasiado poco para calcularlo en precisión simple (un ángulo "
               "casi de 0 o de 180 grados, o ángulos que casi no cierran una celda)";
    return nullptr;
}

bool atomos_indistinguibles(const float* cell, const float* frac) {
    // In extended precision throughout, so that nothing overflows: the conversion's own
    // coefficients differ from these by their rounding to float.
    const E a = cell[0];
    E m[5];
    coeficientes(cell, m);
    // The largest coordinate, as the sum of the sizes of its terms: it is rounded to float
    // with an error of up to 2^-24 times that, and the centring adds about as much.
    E mayor = 0;
    // The mean bond length that the data describe, from the differences of the fractional
    // coordinates in extended precision.
    E perimetro = 0;
    for (int i = 0; i < N; ++i) {
        const int j = i + 1 < N ? i + 1 : 0;
        const E fx = frac[3 * i], fy = frac[3 * i + 1], fz = frac[3 * i + 2];
        mayor = maximo(mayor, absoluto(a * fx) + absoluto(fy * m[0]) + absoluto(fz * m[1]));
        mayor = maximo(mayor, absoluto(fy * m[2]) + absoluto(fz * m[3]));
        mayor = maximo(mayor, absoluto(fz * m[4]));
        const E dx = fx - frac[3 * j], dy = fy - frac[3 * j + 1], dz = fz - frac[3 * j + 2];
        const E x = a * dx + dy * m[0] + dz * m[1], y = dy * m[2] + dz * m[3], z = dz * m[4];
        perimetro += raiz_cuadrada(x * x + y * y + z * z);
    }
    const E enlace = perimetro / N;
    // A mean bond of 2^10 rounding units keeps the ring's shape to a few thousandths of a
    // bond. Real rings stay far above: a bond of 1.4 A at 3000 A from the origin (the largest
    // macromolecular cells, atoms in the neighbouring cell) spans about 8000 units. A ring
    // whose atoms coincide in the data (mean bond 0) is left to the degenerate ring check.
    return enlace > 0 && enlace < escalado(mayor, -14);
}

}  // namespace anillos
