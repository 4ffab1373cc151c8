// Brent's minimiser: the rotation angle at which a candidate ring lies closest to the first ring.
#include "superposition/brent.hpp"

#include <cmath>

#include "state/precision.hpp"
#include "superposition/aviso_brent.hpp"

namespace {

constexpr int iteraciones_max = 100;
// Both held as the nearest double values, then widened exactly: the printed digits
// depend on these being double constants, not long double ones.
constexpr double razon_aurea = 0.381966;  // (3 - sqrt 5) / 2 to six decimals
constexpr double piso = 1e-10;            // absolute floor of the tolerance

// Every expression is evaluated from these widened operands and rounded to float
// only where it is stored; tests compare the unrounded sides.
inline extendido L(float valor) { return static_cast<extendido>(valor); }

}  // namespace

float brent(float extremo1, float inicio, float extremo2, float (*f)(float), float tol, float* xmin) {
    float a = (extremo2 > extremo1) ? extremo1 : extremo2;
    float b = (extremo1 > extremo2) ? extremo1 : extremo2;
    float x = inicio;
    float w = inicio;
    float v = inicio;
    float fx = f(x);
    float fw = fx;
    float fv = fx;
    float e = 0.0f;
    // The first iteration always takes a golden-section step, which sets d before any
    // parabolic step reads it; the zero only keeps the variable defined.
    float d = 0.0f;

    for (int iteracion = 1; iteracion <= iteraciones_max; ++iteracion) {
        const float m = 0.5L * (L(a) + L(b));
        const float t1 = L(tol) * std::fabs(L(x)) + static_cast<extendido>(piso);
        const float t2 = L(t1) + L(t1);

        if (L(t2) - 0.5L * (L(b) - L(a)) >= std::fabs(L(x) - L(m))) {
            *xmin = x;
            return fx;
        }

        bool aurea = true;
        if (std::fabs(L(e)) > L(t1)) {
            // Parabola through (x, fx), (w, fw), (v, fv); its vertex lies at x + p/q.
            float r = (L(x) - L(w)) * (L(fx) - L(fv));
            float q = (L(x) - L(v)) * (L(fx) - L(fw));
            float p = (L(x) - L(v)) * L(q) - (L(x) - L(w)) * L(r);
            q = 2.0L * (L(q) - L(r));
            if (L(q) > 0.0L) p = -p;
            q = std::fabs(q);
            const float e0 = e;
            e = d;
            // Rejected when the step is not less than half the step before last, or
            // when the vertex falls outside (a, b). NaN pieces pass these tests.
            if (!(std::fabs(L(p)) >= std::fabs(0.5L * L(q) * L(e0)) || L(q) * (L(a) - L(x)) >= L(p) ||
                  L(p) >= L(q) * (L(b) - L(x)))) {
                d = L(p) / L(q);
                const float u = L(x) + L(d);
                // Never evaluate within t2 of an end: step by t1 towards the midpoint.
                if (L(t2) > L(u) - L(a) || L(t2) > L(b) - L(u)) d = (L(m) - L(x) >= 0.0L) ? t1 : -t1;
                aurea = false;
            }
        }
        if (aurea) {
            // Golden section into the larger part of the interval, as seen from the midpoint.
            e = (L(x) >= L(m)) ? L(a) - L(x) : L(b) - L(x);
            d = static_cast<extendido>(razon_aurea) * L(e);
        }

        // A step shorter than t1 is stretched to t1; that sum goes through double first.
        float u;
        if (std::fabs(L(d)) >= L(t1))
            u = L(x) + L(d);
        else
            u = static_cast<float>(static_cast<double>(L(d) >= 0.0L ? L(x) + L(t1) : L(x) - L(t1)));
        const float fu = f(u);

        if (L(fx) >= L(fu)) {
            // A value equal to the best also replaces it; a NaN never does.
            if (L(u) >= L(x))
                a = x;
            else
                b = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (L(x) > L(u))
                a = u;
            else
                b = u;
            if (L(fw) >= L(fu) || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (L(fv) >= L(fu) || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }

    // Out of iterations: report it and hand back the best point held, so that the angle
    // stored always belongs to the value returned.
    avisar_iteraciones_brent();
    *xmin = x;
    return fx;
}
