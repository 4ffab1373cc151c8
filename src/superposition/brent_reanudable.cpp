// Brent's minimiser, one step per objective value: golden section with parabolic steps.
#include "superposition/brent_reanudable.hpp"

#include <cmath>

#include "state/precision.hpp"
#include "superposition/aviso_brent.hpp"

namespace anillos {

namespace {

// Every expression is evaluated from these widened operands and rounded to float
// only where it is stored; tests compare the unrounded sides.
inline extendido L(float valor) { return static_cast<extendido>(valor); }

}  // namespace

bool plantear_brent(BusquedaBrent* s) {
    const float m = 0.5 * (L(s->a) + L(s->b));
    const float t1 = L(s->tol) * absoluto(L(s->x)) + static_cast<extendido>(piso_brent);
    const float t2 = L(t1) + L(t1);

    if (L(t2) - 0.5 * (L(s->b) - L(s->a)) >= absoluto(L(s->x) - L(m))) return false;

    bool aurea = true;
    if (absoluto(L(s->e)) > L(t1)) {
        // Parabola through (x, fx), (w, fw), (v, fv); its vertex lies at x + p/q.
        float r = (L(s->x) - L(s->w)) * (L(s->fx) - L(s->fv));
        float q = (L(s->x) - L(s->v)) * (L(s->fx) - L(s->fw));
        float p = (L(s->x) - L(s->v)) * L(q) - (L(s->x) - L(s->w)) * L(r);
        q = 2.0 * (L(q) - L(r));
        if (L(q) > 0.0) p = -p;
        q = std::fabs(q);
        const float e0 = s->e;
        s->e = s->d;
        // Rejected when the step is not less than half the step before last, or
        // when the vertex falls outside (a, b). NaN pieces pass these tests.
        if (!(absoluto(L(p)) >= absoluto(0.5 * L(q) * L(e0)) || L(q) * (L(s->a) - L(s->x)) >= L(p) ||
              L(p) >= L(q) * (L(s->b) - L(s->x)))) {
            s->d = L(p) / L(q);
            const float u = L(s->x) + L(s->d);
            // Never evaluate within t2 of an end: step by t1 towards the midpoint.
            if (L(t2) > L(u) - L(s->a) || L(t2) > L(s->b) - L(u)) s->d = (L(m) - L(s->x) >= 0.0) ? t1 : -t1;
            aurea = false;
        }
    }
    if (aurea) {
        // Golden section into the larger part of the interval, as seen from the midpoint.
        s->e = (L(s->x) >= L(m)) ? L(s->a) - L(s->x) : L(s->b) - L(s->x);
        s->d = static_cast<extendido>(razon_aurea) * L(s->e);
    }

    // A step shorter than t1 is stretched to t1; that sum goes through double first.
    if (absoluto(L(s->d)) >= L(t1))
        s->u = L(s->x) + L(s->d);
    else
        s->u = static_cast<float>(static_cast<double>(L(s->d) >= 0.0 ? L(s->x) + L(t1) : L(s->x) - L(t1)));
    return true;
}

namespace {

// The value fu at the trial point u updates the points kept.
void actualizar(BusquedaBrent* s, float fu) {
    const float u = s->u;
    if (L(s->fx) >= L(fu)) {
        // A value equal to the best also replaces it; a NaN never does.
        if (L(u) >= L(s->x))
            s->a = s->x;
        else
            s->b = s->x;
        s->v = s->w;
        s->w = s->x;
        s->x = u;
        s->fv = s->fw;
        s->fw = s->fx;
        s->fx = fu;
    } else {
        if (L(s->x) > L(u))
            s->a = u;
        else
            s->b = u;
        if (L(s->fw) >= L(fu) || s->w == s->x) {
            s->v = s->w;
            s->w = u;
            s->fv = s->fw;
            s->fw = fu;
        } else if (L(s->fv) >= L(fu) || s->v == s->x || s->v == s->w) {
            s->v = u;
            s->fv = fu;
        }
    }
}

}  // namespace

void iniciar_brent(BusquedaBrent* s, float extremo1, float inicio, float extremo2, float tol) {
    s->a = (extremo2 > extremo1) ? extremo1 : extremo2;
    s->b = (extremo1 > extremo2) ? extremo1 : extremo2;
    s->x = s->w = s->v = inicio;
    s->fx = s->fw = s->fv = 0.0f;
    s->e = 0.0f;
    // The first iteration always takes a golden-section step, which sets d before any
    // parabolic step reads it; the zero only keeps the variable defined.
    s->d = 0.0f;
    s->tol = tol;
    s->u = inicio;
    s->iteracion = 0;
}

bool continuar_brent(BusquedaBrent* s, float valor) {
    if (s->iteracion == 0) {
        s->fx = s->fw = s->fv = valor;
    } else {
        actualizar(s, valor);
        if (s->iteracion == iteraciones_brent) {
            // Out of iterations: the best point held stands, so that the angle stored
            // always belongs to the value returned.
            avisar_iteraciones_brent();
            return false;
        }
    }
    ++s->iteracion;
    return plantear_brent(s);
}

}  // namespace anillos
