// Many Brent steps in lanes, written once for any lane width (included by one file per instruction set).
//
// The scalar step evaluates every expression with a 64-bit significand and rounds it to
// float where it is stored; here every branch of the step is a lane mask, and:
//  - an expression of one operation on floats is the float operation itself: rounding to
//    64 bits and then to float gives the correctly rounded float (64 >= 2*24 + 2), and a
//    doubling is exact; so are comparisons and moves of floats. These run on all the float lanes.
//  - the step shorter than t1, x +- t1, is exact in double (t1 > 2^-21 |x|, see
//    tolerancia_minima_brent), so its rounding through double is the float sum too.
//  - the other expressions run in double, half the lanes at a time. A product of two floats is
//    exact there. A difference of two floats in the exact range [exacto_desde,
//    exacto_hasta] is exact, so with every abscissa and value of the search in that range
//    the differences of the parabola are exact, the errors of its products are known
//    exactly (fma), and an exact result is the scalar one, on a rounding boundary too.
//  - a result that is not exact is decided when every value within radio_relativo_brent
//    of the magnitudes that entered it rounds to the same float (same bits, sign of zero
//    included), and a comparison when its gap is wider than that. One rounding of an exact
//    value to double, then to float, differs from the extended path only when the double
//    falls on a float midpoint.
// The margins and their derivations are in margenes_carriles.hpp. The head of an iteration
// runs as the scalar step does, in steps (the stopping test, the parabola, its acceptance,
// the golden section, the step), each with the mask of the lanes it cannot vouch for.
// A lane left undecided, or with a search outside those ranges where it matters, is
// reported as paso_dudoso with its state untouched past the value taken in, and the caller
// runs the scalar step on it.
//
// The including file supplies, inside an unnamed namespace: F (ancho_f floats) and D (half
// as many doubles, so that mitad(a, 0) and mitad(a, 1) widen the two halves of an F, and
// ensanchar(p) the ancho_f / 2 floats at p), MF and MD (the masks of their lanes: all-ones
// lanes of F and D, or a mask register), and the operations below on them, each the one
// instruction of its name: suma, resta, producto, cociente, compara<predicate> (the
// predicates eq_oq, ge_oq, gt_oq, le_oq, lt_oq, neq_uq and ngt_uq, as AVX names them),
// compara_donde<predicate>(m, a, b) (the comparison in the lanes of m alone, false
// elsewhere), y, o, y_no, elegir, minimo, maximo, absoluto, neg, suma_producto (a b + c)
// and resta_producto (c - a b), each rounded once, the loads and stores, a_float and
// mascara (two halves back to F), por_float (a double through float and back),
// floats_distintos, en_medio (and their _donde forms, in the lanes of a mask), no_exacto,
// bits (a mask of F as one bit per lane), and the iteration counts (leer_vueltas,
// contar_vuelta).
#pragma once

// Ordered comparisons: false with a NaN, as the scalar tests are.
MF mayor_igual(F a, F b) { return compara<ge_oq>(a, b); }
MF mayor(F a, F b) { return compara<gt_oq>(a, b); }
// Lanes whose least and greatest magnitudes lie in [exacto_desde, exacto_hasta] (not NaN).
MF en_rango(F menor, F mayor_) {
    return compara_donde<le_oq>(compara<ge_oq>(menor, uno_f(exacto_desde)), mayor_, uno_f(exacto_hasta));
}
D mitad(F a, int h) { return h == 0 ? baja(a) : alta(a); }
MD suma_no_exacta(D s, D a, D b) {  // a + b rounded to s lost something
    const D bb = resta(s, a);
    const D error = suma(resta(a, resta(s, bb)), resta(b, bb));
    return compara<neq_uq>(error, cero_d());
}
// Lanes of `donde` where some value within radio_relativo_brent * magnitud of v rounds to another float.
// The radius, a power of two times a magnitude far above double's subnormals (with every
// abscissa and value in the exact range), is exact: v - r and v + r fused round once, as
// they would apart.
MD indeciso(MD donde, D v, D magnitud) {
    const D radio = uno(radio_relativo_brent);
    return floats_distintos_donde(donde, resta_producto(v, magnitud, radio), suma_producto(magnitud, radio, v));
}
// Lanes of `donde` where a and b (inexact, of about that magnitude) could compare either way.
MD ajustado(MD donde, D a, D b) {
    const D radio = producto(suma(absoluto(a), absoluto(b)), uno(radio_relativo_brent));
    return compara_donde<ngt_uq>(donde, absoluto(resta(a, b)), radio);
}

struct Estado {
    F a, b, x, w, v, fx, fw, fv, e, d, u;
    float* f;         // the rows of these columns, quantity k of column p at f[k * columnas + p]
    std::size_t columnas;
};

// Half h of row k as the rows hold it, widened from memory (the load does the extraction):
// once the value is taken in, the points and their values are stored, and e and d are still
// those the step found.
D en_doble(const Estado& s, FilaBrent k, int h) {
    return ensanchar(s.f + k * s.columnas + static_cast<std::size_t>(h * (ancho_f / 2)));
}

Estado cargar(float* f, std::size_t k) {
    return {cargar_f(f + fila_a * k),  cargar_f(f + fila_b * k),  cargar_f(f + fila_x * k),
            cargar_f(f + fila_w * k),  cargar_f(f + fila_v * k),  cargar_f(f + fila_fx * k),
            cargar_f(f + fila_fw * k), cargar_f(f + fila_fv * k), cargar_f(f + fila_e * k),
            cargar_f(f + fila_d * k),  cargar_f(f + fila_u * k), f, k};
}

// The points kept and their values, and then the steps and the next abscissa.
void guardar_puntos(const Estado& s) {
    float* const f = s.f;
    const std::size_t k = s.columnas;
    guardar_f(f + fila_a * k, s.a);
    guardar_f(f + fila_b * k, s.b);
    guardar_f(f + fila_x * k, s.x);
    guardar_f(f + fila_w * k, s.w);
    guardar_f(f + fila_v * k, s.v);
    guardar_f(f + fila_fx * k, s.fx);
    guardar_f(f + fila_fw * k, s.fw);
    guardar_f(f + fila_fv * k, s.fv);
}
void guardar_pasos(const Estado& s) {
    guardar_f(s.f + fila_e * s.columnas, s.e);
    guardar_f(s.f + fila_d * s.columnas, s.d);
    guardar_f(s.f + fila_u * s.columnas, s.u);
}

// The value fu at u taken in: the first value sets all three, a later one updates the
// points kept (as actualizar in brent_reanudable.cpp).
void tomar_valor(Estado* s, F fu, MF primero) {
    const MF despues = y_no(todos(), primero);  // lanes with their points' values
    const MF mejor = compara_donde<ge_oq>(despues, s->fx, fu);
    const MF peor = y_no(despues, mejor);
    // The trial point is the new best: the old best closes the interval on its side.
    // Otherwise the trial point closes it, and may become the second or third point.
    const MF derecha = mayor_igual(s->u, s->x), izquierda = mayor(s->x, s->u);
    const F a_mejor = elegir(derecha, s->x, s->a), b_mejor = elegir(derecha, s->b, s->x);
    const F a_peor = elegir(izquierda, s->u, s->a), b_peor = elegir(izquierda, s->b, s->u);
    const MF segundo = o(compara_donde<ge_oq>(peor, s->fw, fu), compara_donde<eq_oq>(peor, s->w, s->x));
    const MF tercero = y_no(o(o(compara_donde<ge_oq>(peor, s->fv, fu), compara_donde<eq_oq>(peor, s->v, s->x)),
                              compara_donde<eq_oq>(peor, s->v, s->w)),
                            segundo);

    Estado n = *s;
    n.a = elegir(mejor, a_mejor, elegir(peor, a_peor, s->a));
    n.b = elegir(mejor, b_mejor, elegir(peor, b_peor, s->b));
    n.v = elegir(o(mejor, segundo), s->w, elegir(tercero, s->u, s->v));
    n.fv = elegir(o(mejor, segundo), s->fw, elegir(tercero, fu, s->fv));
    n.w = elegir(mejor, s->x, elegir(segundo, s->u, s->w));
    n.fw = elegir(mejor, s->fx, elegir(segundo, fu, s->fw));
    n.x = elegir(mejor, s->u, s->x);
    n.fx = elegir(mejor, fu, s->fx);
    n.fx = elegir(primero, fu, n.fx);
    n.fw = elegir(primero, fu, n.fw);
    n.fv = elegir(primero, fu, n.fv);
    *s = n;
}

// The stopping test, with the midpoint and the tolerances as the scalar step rounds them.
struct Parada {
    F m, t1, t2;
    MF fin;       // the search has converged
    MF duda_fin;  // the test itself could go either way
    MF duda;      // m or t1 could be another float (matters only when the search goes on)
};

Parada prueba_de_parada(const Estado& s, float tol_f) {
    const F suma_ab = suma(s.a, s.b);
    Parada r;
    r.m = producto(uno_f(0.5f), suma_ab);  // exact unless below float's normal range
    r.duda = compara<lt_oq>(absoluto(suma_ab), uno_f(umbral_suma_extremos));
    D t1_h[2];
    MD duda_t1_h[2], fin_h[2], duda_fin_h[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const D xh = en_doble(s, fila_x, h), ah = en_doble(s, fila_a, h), bh = en_doble(s, fila_b, h);
        const D mh = mitad(r.m, h);
        // t1 = tol |x| + 1e-10, the product exact.
        const D suma_t1 = suma(producto(uno(static_cast<double>(tol_f)), absoluto(xh)), uno(piso_brent));
        t1_h[h] = suma_t1;
        duda_t1_h[h] = en_medio(suma_t1);  // no float x of the angle search meets it with tol = 1e-6
        const D t1 = por_float(suma_t1);
        const D t2 = suma(t1, t1);
        // t2 - (b - a)/2 >= |x - m|.
        const D izquierda = resta(t2, producto(uno(0.5), resta(bh, ah)));
        const D derecha = absoluto(resta(xh, mh));
        fin_h[h] = compara<ge_oq>(izquierda, derecha);
        const D magnitudes = suma(suma(t2, suma(absoluto(ah), absoluto(bh))),
                                           suma(absoluto(xh), absoluto(mh)));
        duda_fin_h[h] = compara<ngt_uq>(absoluto(resta(izquierda, derecha)), producto(magnitudes, uno(radio_relativo_brent)));
    }
    r.t1 = a_float(t1_h);
    r.t2 = suma(r.t1, r.t1);
    r.duda = o(r.duda, mascara(duda_t1_h));
    r.fin = mascara(fin_h);
    r.duda_fin = mascara(duda_fin_h);
    return r;
}

// The parabola through (x, fx), (w, fw), (v, fv): its vertex lies at x + p/q, q >= 0.
struct Parabola {
    F p, q;
    MF duda;  // p or q could be another float, or a difference is not exact (matters only when tried)
};

Parabola parabola(const Estado& s) {
    const F x = s.x;
    // Whether the differences of the parabola and of its tests are exact in double.
    const F ax = absoluto(x), aw = absoluto(s.w), av = absoluto(s.v), aa = absoluto(s.a), ab = absoluto(s.b);
    const MF abscisas_exactas = en_rango(minimo(minimo(minimo(ax, aw), minimo(av, aa)), ab),
                                         maximo(maximo(maximo(ax, aw), maximo(av, aa)), ab));
    const F afx = absoluto(s.fx), afw = absoluto(s.fw), afv = absoluto(s.fv);
    const MF valores_exactos = en_rango(minimo(afx, minimo(afw, afv)), maximo(afx, maximo(afw, afv)));
    // r = (x - w)(fx - fv) and q = (x - v)(fx - fw), the differences exact.
    D r_h[2], q0_h[2];
    MD duda_h[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const D xh = en_doble(s, fila_x, h), fxh = en_doble(s, fila_fx, h);
        const D xw = resta(xh, en_doble(s, fila_w, h)), xv = resta(xh, en_doble(s, fila_v, h));
        const D fxv = resta(fxh, en_doble(s, fila_fv, h)), fxw = resta(fxh, en_doble(s, fila_fw, h));
        r_h[h] = producto(xw, fxv);
        q0_h[h] = producto(xv, fxw);
        // Each one rounding of an exact product, in float's normal range (a nonzero product of
        // two such differences is at least 2^-98): its float is the scalar one unless the
        // double falls on a float midpoint.
        duda_h[h] = o(en_medio_donde(no_exacto(r_h[h], xw, fxv), r_h[h]),
                      en_medio_donde(no_exacto(q0_h[h], xv, fxw), q0_h[h]));
    }
    const F r = a_float(r_h), q0 = a_float(q0_h);
    // p = (x - v) q - (x - w) r.
    D p_h[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const D xh = en_doble(s, fila_x, h), qh = por_float(q0_h[h]), rh = por_float(r_h[h]);
        const D xw = resta(xh, en_doble(s, fila_w, h)), xv = resta(xh, en_doble(s, fila_v, h));
        const D pa = producto(xv, qh), menos_pb = producto(resta(cero_d(), xw), rh);
        p_h[h] = suma(pa, menos_pb);
        const MD no_exacta = o(
            o(no_exacto(pa, xv, qh), no_exacto(menos_pb, resta(cero_d(), xw), rh)),
            suma_no_exacta(p_h[h], pa, menos_pb));
        duda_h[h] = o(
            duda_h[h], indeciso(no_exacta, p_h[h], suma(absoluto(pa), absoluto(menos_pb))));
    }
    Parabola pq;
    pq.p = a_float(p_h);
    // q = 2 (q - r): one rounding, then a doubling, exact unless below float's normal range.
    const F q_menos_r = resta(q0, r);
    const MF diminuta =
        compara_donde<lt_oq>(compara<neq_uq>(q0, r), absoluto(q_menos_r), uno_f(umbral_diferencia_parabola));
    pq.q = suma(q_menos_r, q_menos_r);
    pq.p = elegir(mayor(pq.q, cero_f()), neg(pq.p), pq.p);
    pq.q = absoluto(pq.q);
    pq.duda = o(o(mascara(duda_h), diminuta), y_no(todos(), y(abscisas_exactas, valores_exactos)));
    return pq;
}

// Whether the parabola is tried and accepted, and its step.
struct Aceptacion {
    MF intenta;  // the step before last is longer than t1: the parabola is tried
    MF acepta;   // tried, and its step is short enough and falls inside (a, b)
    F d;         // the parabola's step, kept off the ends (read where accepted)
    MF duda;     // a test could go either way, or the step's end is outside the exact range
};

Aceptacion aceptacion(const Estado& s, const Parada& t, const Parabola& pq) {
    const F x = s.x, p = pq.p, q = pq.q;
    // Rejected when the step is not less than half the step before last (an exact product
    // in double), or when the vertex falls outside (a, b).
    MD lejos_h[2], fuera_h[2], duda_h[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const D ph = mitad(p, h), qh = mitad(q, h), xh = en_doble(s, fila_x, h);
        lejos_h[h] = compara<ge_oq>(absoluto(ph), absoluto(producto(producto(uno(0.5), qh), en_doble(s, fila_e, h))));
        const D ax = resta(en_doble(s, fila_a, h), xh), bx = resta(en_doble(s, fila_b, h), xh);
        const D qa = producto(qh, ax), qb = producto(qh, bx);
        fuera_h[h] = o(compara<ge_oq>(qa, ph), compara<ge_oq>(ph, qb));
        const MD duda_a = ajustado(no_exacto(qa, qh, ax), qa, ph);
        const MD duda_b = ajustado(no_exacto(qb, qh, bx), ph, qb);
        duda_h[h] = o(duda_a, duda_b);
    }
    Aceptacion r;
    r.intenta = mayor(absoluto(s.e), t.t1);
    r.acepta = y_no(r.intenta, o(mascara(lejos_h), mascara(fuera_h)));
    // The parabola's step; never within t2 of an end (u - a and b - u exact in double).
    const F d_parabola = cociente(p, q);
    const F u_parabola = suma(x, d_parabola);
    MD borde_h[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        const D uh = mitad(u_parabola, h), t2h = mitad(t.t2, h);
        borde_h[h] = o(compara<gt_oq>(t2h, resta(uh, en_doble(s, fila_a, h))),
                       compara<gt_oq>(t2h, resta(en_doble(s, fila_b, h), uh)));
    }
    const MF u_exacta = en_rango(absoluto(u_parabola), absoluto(u_parabola));
    const F t1_hacia_m = elegir(mayor_igual(t.m, x), t.t1, neg(t.t1));
    r.d = elegir(mascara(borde_h), t1_hacia_m, d_parabola);
    r.duda = o(y(r.intenta, mascara(duda_h)), y_no(r.acepta, u_exacta));
    return r;
}

// Golden section into the larger part of the interval, as seen from the midpoint.
struct Aurea {
    F e, d;
    MF duda;  // d could be another float (matters only when the parabola is not accepted)
};

Aurea seccion_aurea(const Estado& s, F m) {
    Aurea r;
    r.e = resta(elegir(mayor_igual(s.x, m), s.a, s.b), s.x);
    D d_h[2];
    MD medio_h[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
        d_h[h] = producto(uno(razon_aurea), mitad(r.e, h));
        medio_h[h] = en_medio(d_h[h]);  // it holds for a product in float's normal range
    }
    r.d = a_float(d_h);
    r.duda = o(mascara(medio_h), compara<lt_oq>(absoluto(r.e), uno_f(umbral_paso_aureo)));
    return r;
}

// The next trial point: a step shorter than t1 is stretched to t1. It needs no mask of its
// own: every operation is one float operation, or x +- t1, exact in double.
F siguiente_abscisa(F x, F d, F t1) {
    const MF largo = mayor_igual(absoluto(d), t1);
    const F avance = elegir(largo, d, elegir(mayor_igual(d, cero_f()), t1, neg(t1)));
    return suma(x, avance);
}

// The head of an iteration, as plantear_brent: sets e, d and u in the lanes that go on.
// Returns the lanes that stop (converged) in *para and those left undecided in *dudoso;
// an undecided lane keeps its e, d and u.
void plantear(Estado* s, float tol_f, MF* para, MF* dudoso) {
    const Parada t = prueba_de_parada(*s, tol_f);
    const Parabola pq = parabola(*s);
    const Aceptacion ac = aceptacion(*s, t, pq);
    const Aurea au = seccion_aurea(*s, t.m);
    // A parabola tried sets e to d; the golden section then sets it again.
    const F e = elegir(ac.acepta, s->d, au.e);
    const F d = elegir(ac.acepta, ac.d, au.d);
    const F u = siguiente_abscisa(s->x, d, t.t1);
    const MF duda = o(o(t.duda, y(ac.intenta, pq.duda)), o(ac.duda, y_no(au.duda, ac.acepta)));

    // The stopping test decides first: a lane that stops needs nothing else.
    *para = y_no(t.fin, t.duda_fin);
    *dudoso = o(t.duda_fin, y_no(duda, t.fin));
    const MF sigue = y_no(y_no(todos(), t.fin), *dudoso);
    s->e = elegir(sigue, e, s->e);
    s->d = elegir(sigue, d, s->d);
    s->u = elegir(sigue, u, s->u);
}

// Eight lanes' bits (lane l at bit l) as eight bytes of 0 or 1, lane l at byte l: the seven
// low bits spread by one product (their copies, seven bits apart, never overlap), the eighth
// moved on its own.
std::uint64_t bytes_de_bits(unsigned ocho) {
    static_assert(std::endian::native == std::endian::little);
    return ((ocho & 0x7Fu) * std::uint64_t{0x2040810204081} & std::uint64_t{0x0101010101010101}) |
           (std::uint64_t{ocho & 0x80u} << 49);
}

// The bits of the first `hasta` lanes into p[0 .. hasta-1], one byte each.
void escribir_bits(unsigned char* p, unsigned bits_, int hasta) {
    for (int g = 0; g < ancho_f; g += 8) {
        const std::uint64_t ocho = bytes_de_bits((bits_ >> g) & 0xFFu);
        constexpr int entero = ancho_f < 8 ? ancho_f : 8;
        if (hasta - g >= entero) {
            std::memcpy(p + g, &ocho, entero);
        } else {
            for (int l = g; l < hasta; ++l) p[l] = static_cast<unsigned char>(ocho >> (8 * (l - g)));
        }
    }
}

// Steps columns 0 .. n-1 as pasos_brent_avx2 promises, `ancho_f` columns at a time.
int pasos_en_carriles(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace) {
    int dudosos = 0;
    for (int c0 = 0; c0 < n; c0 += ancho_f) {
        float* const f = s.filas + c0;
        std::int32_t* const iteracion = s.iteracion + c0;
        Estado e = cargar(f, s.columnas_fila);
        const Vueltas vueltas = leer_vueltas(iteracion);
        const MF limite = vueltas.limite;
        tomar_valor(&e, cargar_f(valores + c0), vueltas.primero);
        guardar_puntos(e);
        MF para, dudoso;
        plantear(&e, s.tol, &para, &dudoso);
        const unsigned m_para = bits(para), m_dudoso = bits(dudoso), m_limite = bits(limite);
        // A lane at the limit keeps the points it has just updated and goes no further (its
        // e, d and u are still in the rows); the scalar search does not count the iteration
        // it gives up in.
        if (m_limite != 0) {
            const std::size_t k = s.columnas_fila;
            e.e = elegir(limite, cargar_f(f + fila_e * k), e.e);
            e.d = elegir(limite, cargar_f(f + fila_d * k), e.d);
            e.u = elegir(limite, cargar_f(f + fila_u * k), e.u);
        }
        guardar_pasos(e);
        contar_vuelta(iteracion, limite);
        const int hasta = n - c0 < ancho_f ? n - c0 : ancho_f;
        if ((m_limite | m_dudoso) == 0) {
            static_assert(paso_sigue == 0 && paso_termina == 1);
            escribir_bits(desenlace + c0, m_para, hasta);
            continue;
        }
        for (int l = 0; l < hasta; ++l) {
            if ((m_limite >> l) & 1) {
                avisar_iteraciones_brent();
                desenlace[c0 + l] = paso_limite;
            } else if ((m_dudoso >> l) & 1) {
                desenlace[c0 + l] = paso_dudoso;
                ++dudosos;
            } else {
                desenlace[c0 + l] = ((m_para >> l) & 1) ? paso_termina : paso_sigue;
            }
        }
    }
    return dudosos;
}
