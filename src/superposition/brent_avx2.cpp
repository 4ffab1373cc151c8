// Brent searches stepped four at a time in double lanes (AVX2; built with -mavx2 -mfma).
//
// The scalar step evaluates every expression with a 64-bit significand and rounds it to
// float where it is stored. Here the same expressions run in double, with every branch of
// the step taken as a lane mask. Where the two cannot differ the float is formed directly:
//  - one operation on floats, rounded to double and then to float, gives the correctly
//    rounded float, as the extended path does (53 and 64 bits are both at least 2*24 + 2);
//    a doubling or a halving is exact;
//  - products of two floats are exact in double, so comparisons of them are exact;
//  - a sum of floats whose double rounding is exact (its rounding error is 0) is exact
//    on the extended path too.
// Every other rounding to float is decided: the double result carries an error below
// 2^-51 of the magnitudes that entered it, and the extended result far less, so when
// every value within `radio` = 2^-47 of those magnitudes rounds to the same float (same
// bits, sign of zero included) that float is the scalar one. Comparisons of inexact values
// are decided the same way, by a gap wider than `radio`. A lane with a rounding or a
// comparison left undecided is reported as paso_dudoso, with its state untouched past
// the value taken in, and the caller runs the scalar step on it.
//
// Nothing here may be an inline function shared with other files (see objetivo_avx2.cpp).
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "superposition/aviso_brent.hpp"
#include "superposition/brent_carriles.hpp"

namespace {

using D = __m256d;

constexpr double razon_aurea = 0.381966;  // as in brent_reanudable.cpp
constexpr double piso = 1e-10;
constexpr double radio_relativo = 0x1p-47;

D uno(double x) { return _mm256_set1_pd(x); }
D mas(D a, D b) { return _mm256_add_pd(a, b); }
D menos(D a, D b) { return _mm256_sub_pd(a, b); }
D por(D a, D b) { return _mm256_mul_pd(a, b); }
D absoluto(D a) { return _mm256_andnot_pd(uno(-0.0), a); }
D neg(D a) { return _mm256_xor_pd(a, uno(-0.0)); }
D y(D a, D b) { return _mm256_and_pd(a, b); }
D o(D a, D b) { return _mm256_or_pd(a, b); }
D y_no(D a, D no_b) { return _mm256_andnot_pd(no_b, a); }  // a and not no_b
D elegir(D mascara, D si, D no) { return _mm256_blendv_pd(no, si, mascara); }
// Ordered comparisons: false with a NaN, as the scalar tests are.
D mayor_igual(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
D mayor(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
D igual(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
D a_float(D v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }

// Lanes whose value lies within radio_relativo * magnitud of a float rounding boundary.
D indeciso(D v, D magnitud) {
    const D r = por(magnitud, uno(radio_relativo));
    const __m128i bajo = _mm_castps_si128(_mm256_cvtpd_ps(menos(v, r)));
    const __m128i alto = _mm_castps_si128(_mm256_cvtpd_ps(mas(v, r)));
    const __m128i distintos = _mm_xor_si128(_mm_cmpeq_epi32(bajo, alto), _mm_set1_epi32(-1));
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(distintos));
}

// Lanes where a comparison of a and b (inexact values of about that magnitude) could go
// either way.
D ajustado(D a, D b) {
    return _mm256_cmp_pd(absoluto(menos(a, b)), por(mas(absoluto(a), absoluto(b)), uno(radio_relativo)), _CMP_NGT_UQ);
}

// Lanes where the double product p = a * b is not exact.
D producto_inexacto(D p, D a, D b) { return _mm256_cmp_pd(_mm256_fmsub_pd(a, b, p), _mm256_setzero_pd(), _CMP_NEQ_UQ); }

// Lanes where the double sum s = a + b is not exact.
D suma_inexacta(D s, D a, D b) {
    const D bb = menos(s, a);
    const D error = mas(menos(a, menos(s, bb)), menos(b, bb));
    return _mm256_cmp_pd(error, _mm256_setzero_pd(), _CMP_NEQ_UQ);
}

D mascara_de(__m128i enteros) { return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(enteros)); }

struct Estado {
    D a, b, x, w, v, fx, fw, fv, e, d, u;
};

Estado cargar(const double* f, std::size_t k) {
    return {_mm256_loadu_pd(f + fila_a * k),  _mm256_loadu_pd(f + fila_b * k),  _mm256_loadu_pd(f + fila_x * k),
            _mm256_loadu_pd(f + fila_w * k),  _mm256_loadu_pd(f + fila_v * k),  _mm256_loadu_pd(f + fila_fx * k),
            _mm256_loadu_pd(f + fila_fw * k), _mm256_loadu_pd(f + fila_fv * k), _mm256_loadu_pd(f + fila_e * k),
            _mm256_loadu_pd(f + fila_d * k),  _mm256_loadu_pd(f + fila_u * k)};
}

void guardar(double* f, std::size_t k, const Estado& s) {
    _mm256_storeu_pd(f + fila_a * k, s.a);
    _mm256_storeu_pd(f + fila_b * k, s.b);
    _mm256_storeu_pd(f + fila_x * k, s.x);
    _mm256_storeu_pd(f + fila_w * k, s.w);
    _mm256_storeu_pd(f + fila_v * k, s.v);
    _mm256_storeu_pd(f + fila_fx * k, s.fx);
    _mm256_storeu_pd(f + fila_fw * k, s.fw);
    _mm256_storeu_pd(f + fila_fv * k, s.fv);
    _mm256_storeu_pd(f + fila_e * k, s.e);
    _mm256_storeu_pd(f + fila_d * k, s.d);
    _mm256_storeu_pd(f + fila_u * k, s.u);
}

// The value fu at u taken in: the first value sets all three, a later one updates the
// points kept. Only exact comparisons and moves of floats.
void tomar_valor(Estado* s, D fu, D primero) {
    const D mejor = mayor_igual(s->fx, fu);
    // The trial point is the new best.
    const D derecha = mayor_igual(s->u, s->x);
    const D a1 = elegir(derecha, s->x, s->a), b1 = elegir(derecha, s->b, s->x);
    // The trial point narrows the interval and may become the second or third point.
    const D izquierda = mayor(s->x, s->u);
    const D a2 = elegir(izquierda, s->u, s->a), b2 = elegir(izquierda, s->b, s->u);
    const D segundo = o(mayor_igual(s->fw, fu), igual(s->w, s->x));
    const D tercero = y_no(o(o(mayor_igual(s->fv, fu), igual(s->v, s->x)), igual(s->v, s->w)), segundo);
    const D v2 = elegir(segundo, s->w, elegir(tercero, s->u, s->v));
    const D fv2 = elegir(segundo, s->fw, elegir(tercero, fu, s->fv));
    const D w2 = elegir(segundo, s->u, s->w), fw2 = elegir(segundo, fu, s->fw);

    Estado n = *s;
    n.a = elegir(mejor, a1, a2);
    n.b = elegir(mejor, b1, b2);
    n.v = elegir(mejor, s->w, v2);
    n.fv = elegir(mejor, s->fw, fv2);
    n.w = elegir(mejor, s->x, w2);
    n.fw = elegir(mejor, s->fx, fw2);
    n.x = elegir(mejor, s->u, s->x);
    n.fx = elegir(mejor, fu, s->fx);
    // The start's value.
    n.fx = elegir(primero, fu, n.fx);
    n.fw = elegir(primero, fu, n.fw);
    n.fv = elegir(primero, fu, n.fv);
    n.a = elegir(primero, s->a, n.a);
    n.b = elegir(primero, s->b, n.b);
    n.x = elegir(primero, s->x, n.x);
    n.w = elegir(primero, s->w, n.w);
    n.v = elegir(primero, s->v, n.v);
    *s = n;
}

// The head of an iteration, as plantear_brent: sets e, d and u in the lanes that go on.
// Returns the lanes that stop (converged) in *para and those left undecided in *dudoso;
// an undecided lane keeps its e, d and u.
void plantear(Estado* s, D tol, D* para, D* dudoso) {
    const D x = s->x, a = s->a, b = s->b;
    const D m = a_float(por(uno(0.5), mas(a, b)));
    const D suma_t1 = mas(por(tol, absoluto(x)), uno(piso));  // the product is exact
    const D t1 = a_float(suma_t1);
    const D t2 = mas(t1, t1);
    D duda = indeciso(suma_t1, suma_t1);

    // Stopping test: t2 - (b - a)/2 >= |x - m|.
    const D izquierda = menos(t2, por(uno(0.5), menos(b, a)));
    const D derecha = absoluto(menos(x, m));
    const D fin = mayor_igual(izquierda, derecha);
    const D duda_fin = _mm256_cmp_pd(
        absoluto(menos(izquierda, derecha)),
        por(mas(mas(t2, mas(absoluto(a), absoluto(b))), mas(absoluto(x), absoluto(m))), uno(radio_relativo)), _CMP_NGT_UQ);

    // Parabola through (x, fx), (w, fw), (v, fv).
    const D parabola = mayor(absoluto(s->e), t1);
    // Exact values (close points and close values give many) are the scalar ones even on a
    // rounding boundary; the others are decided.
    const D menos_w = neg(s->w), menos_v = neg(s->v), menos_fv = neg(s->fv), menos_fw = neg(s->fw);
    const D xw = mas(x, menos_w), xv = mas(x, menos_v);
    const D fxv = mas(s->fx, menos_fv), fxw = mas(s->fx, menos_fw);
    const D r_doble = por(xw, fxv);
    const D q_doble = por(xv, fxw);
    const D xw_inexacta = suma_inexacta(xw, x, menos_w), xv_inexacta = suma_inexacta(xv, x, menos_v);
    const D r_inexacta = o(o(xw_inexacta, suma_inexacta(fxv, s->fx, menos_fv)), producto_inexacto(r_doble, xw, fxv));
    const D q_inexacta = o(o(xv_inexacta, suma_inexacta(fxw, s->fx, menos_fw)), producto_inexacto(q_doble, xv, fxw));
    const D r = a_float(r_doble), q0 = a_float(q_doble);
    const D pa = por(xv, q0), pb = por(xw, r);
    const D p_doble = menos(pa, pb);
    const D p_inexacta = o(o(o(xv_inexacta, xw_inexacta), o(producto_inexacto(pa, xv, q0), producto_inexacto(pb, xw, r))),
                           suma_inexacta(p_doble, pa, neg(pb)));
    D p = a_float(p_doble);
    D duda_parabola = o(o(y(r_inexacta, indeciso(r_doble, r_doble)), y(q_inexacta, indeciso(q_doble, q_doble))),
                        y(p_inexacta, indeciso(p_doble, mas(absoluto(pa), absoluto(pb)))));
    D q = a_float(por(uno(2.0), menos(q0, r)));  // one rounding, then an exact doubling
    p = elegir(mayor(q, _mm256_setzero_pd()), neg(p), p);
    q = absoluto(q);
    const D e0 = s->e;
    // Rejected when the step is not less than half the step before last (an exact
    // product), or when the vertex falls outside (a, b).
    const D lejos = mayor_igual(absoluto(p), absoluto(por(por(uno(0.5), q), e0)));
    const D menos_x = neg(x);
    const D ax = mas(a, menos_x), bx = mas(b, menos_x);
    const D qa = por(q, ax), qb = por(q, bx);
    const D fuera = o(mayor_igual(qa, p), mayor_igual(p, qb));
    const D qa_inexacta = o(suma_inexacta(ax, a, menos_x), producto_inexacto(qa, q, ax));
    const D qb_inexacta = o(suma_inexacta(bx, b, menos_x), producto_inexacto(qb, q, bx));
    duda_parabola = o(duda_parabola, o(y(qa_inexacta, ajustado(qa, p)), y(qb_inexacta, ajustado(p, qb))));
    const D acepta = y_no(parabola, o(lejos, fuera));
    // The parabola's step; never within t2 of an end.
    D d_parabola = a_float(_mm256_div_pd(p, q));
    const D u_parabola = a_float(mas(x, d_parabola));
    const D ua = menos(u_parabola, a), bu = menos(b, u_parabola);
    const D al_borde = o(mayor(t2, ua), mayor(t2, bu));
    const D duda_borde = o(ajustado(t2, ua), ajustado(t2, bu));
    d_parabola = elegir(al_borde, elegir(mayor_igual(m, x), t1, neg(t1)), d_parabola);

    // Golden section into the larger part of the interval, as seen from the midpoint.
    const D e_aurea = a_float(elegir(mayor_igual(x, m), menos(a, x), menos(b, x)));
    const D d_aurea_doble = por(uno(razon_aurea), e_aurea);
    const D d_aurea = a_float(d_aurea_doble);

    // A parabola tried sets e to d; the golden section then sets it again.
    const D e = elegir(acepta, s->d, e_aurea);
    const D d = elegir(acepta, d_parabola, d_aurea);
    duda = o(duda, y(parabola, duda_parabola));
    duda = o(duda, elegir(acepta, duda_borde, indeciso(d_aurea_doble, d_aurea_doble)));

    // A step shorter than t1 is stretched to t1; that sum must be exact in double.
    const D largo = mayor_igual(absoluto(d), t1);
    const D u_largo = a_float(mas(x, d));
    const D t1_con_signo = elegir(mayor_igual(d, _mm256_setzero_pd()), t1, neg(t1));
    const D suma_corta = mas(x, t1_con_signo);
    const D u = elegir(largo, u_largo, a_float(suma_corta));
    duda = o(duda, y_no(suma_inexacta(suma_corta, x, t1_con_signo), largo));

    // The stopping test decides first: a lane that stops needs nothing else.
    *para = y_no(fin, duda_fin);
    *dudoso = o(duda_fin, y_no(duda, fin));
    const D sigue = y_no(y_no(_mm256_castsi256_pd(_mm256_set1_epi64x(-1)), fin), *dudoso);
    s->e = elegir(sigue, e, s->e);
    s->d = elegir(sigue, d, s->d);
    s->u = elegir(sigue, u, s->u);
}

}  // namespace

void pasos_brent_avx2(ColumnasBrent s, const float* valores, int n, unsigned char* paso) {
    const D tol = uno(static_cast<double>(s.tol));
    for (int c0 = 0; c0 < n; c0 += 4) {
        double* const f = s.filas + c0;
        std::int32_t* const iteracion = s.iteracion + c0;
        Estado e = cargar(f, s.paso);
        const __m128i vueltas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iteracion));
        const D primero = mascara_de(_mm_cmpeq_epi32(vueltas, _mm_setzero_si128()));
        const D limite = mascara_de(_mm_cmpeq_epi32(vueltas, _mm_set1_epi32(iteraciones_brent)));
        tomar_valor(&e, _mm256_cvtps_pd(_mm_loadu_ps(valores + c0)), primero);
        D para, dudoso;
        plantear(&e, tol, &para, &dudoso);
        // A lane at the limit keeps the points it has just updated and goes no further.
        const Estado antes = cargar(f, s.paso);
        e.e = elegir(limite, antes.e, e.e);
        e.d = elegir(limite, antes.d, e.d);
        e.u = elegir(limite, antes.u, e.u);
        guardar(f, s.paso, e);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(iteracion),
                         _mm_sub_epi32(vueltas, _mm_cmpeq_epi32(vueltas, vueltas)));
        const int m_para = _mm256_movemask_pd(para), m_dudoso = _mm256_movemask_pd(dudoso);
        const int m_limite = _mm256_movemask_pd(limite);
        for (int l = 0; l < 4 && c0 + l < n; ++l) {
            if ((m_limite >> l) & 1) {
                --iteracion[l];  // the scalar search does not count the iteration it gives up in
                avisar_iteraciones_brent();
                paso[c0 + l] = paso_limite;
            } else if ((m_dudoso >> l) & 1) {
                paso[c0 + l] = paso_dudoso;
            } else {
                paso[c0 + l] = ((m_para >> l) & 1) ? paso_termina : paso_sigue;
            }
        }
    }
}

