// Fractional to Cartesian coordinates: the crystallographic orthogonalisation, a along x, b in the xy plane.
#include "geometry/fractian2cartesian.hpp"

#include <cmath>

#include "geometry/redondeo_correcto.hpp"
#include "state/estado.hpp"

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

const char* const arista_no_positiva[3] = {"la arista a no es positiva", "la arista b no es positiva",
                                           "la arista c no es positiva"};
const char* const arista_infinita[3] = {"la arista a no es finita", "la arista b no es finita",
                                        "la arista c no es finita"};
const char* const angulo_fuera[3] = {
    "el angulo alpha no esta estrictamente entre 0 y 180 grados",
    "el angulo beta no esta estrictamente entre 0 y 180 grados",
    "el angulo gamma no esta estrictamente entre 0 y 180 grados",
};

}  // namespace

void fractian2cartesian(const float* cell, const float* frac) {
    const float a = cell[0];
    const float b = cell[1];
    const float c = cell[2];

    const float ca = coseno(cell[3]);
    const float cb = coseno(cell[4]);
    const float cg = coseno(cell[5]);
    const float sg = seno(cell[5]);
    const float V = static_cast<float>(std::sqrt(radicando_volumen(ca, cb, cg)));

    // Upper-triangular orthogonalisation matrix, rows (a, m12, m13), (0, m22, m23), (0, 0, m33);
    // each coefficient is one expression rounded to float once.
    const float m12 = static_cast<E>(b) * cg;
    const float m13 = static_cast<E>(c) * cb;
    const float m22 = static_cast<E>(b) * sg;
    const float m23 = (static_cast<E>(ca) - static_cast<E>(cb) * cg) * c / sg;
    const float m33 = static_cast<E>(c) * V / sg;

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
    if (!(radicando_volumen(coseno(cell[3]), coseno(cell[4]), coseno(cell[5])) > 0.0))
        return "los angulos no pueden formar una celda (el radicando del factor de volumen no es positivo)";
    return nullptr;
}
