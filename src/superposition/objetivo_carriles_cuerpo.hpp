// The lane kernel of the objective, written once for any lane type V (included by one file per instruction set).
//
// V supplies the double vector D, the operations on it, the sine and cosine, the rounding
// to float and back (`a_float`), and `vigilar`, which notes how close a double lies to a
// float midpoint. Every float that the scalar path stores is formed here from a double
// that carries at most a few double ulps of error against the scalar path's extended
// value; `vigilar` marks the lane whenever that double lies within 32 ulps of a midpoint,
// unless the lanes of the mask it is given hold the scalar value exactly.
// Included only inside an unnamed namespace, so each instruction set gets its own copy.
#pragma once

template <class V>
void evaluar_columnas(const double* primero, const double* candidatos, int columnas, const float* angulos,
                      float* valores, unsigned char* dudosos, int n, int atomos) {
    using D = typename V::D;
    const std::size_t paso = static_cast<std::size_t>(columnas);
    for (int c0 = 0; c0 < n; c0 += V::ancho) {
        D seno, coseno;
        V::seno_coseno(V::angulos(angulos + c0), &seno, &coseno);
        typename V::Vigia vigia = V::vigia_inicial();
        vigia = V::vigilar(vigia, coseno);
        vigia = V::vigilar(vigia, seno);
        const D c = V::a_float(coseno);
        const D s = V::a_float(seno);
        const D menos_s = V::neg(s);

        D total = V::uno(0.0);
        D menor_suma = V::uno(1.0);  // least sum of two squares: tiny ones leave float's normal range
        for (int a = 0; a < atomos; ++a) {
            const double* k = candidatos + 3 * static_cast<std::size_t>(a) * paso + static_cast<std::size_t>(c0);
            const D x = V::cargar(k);
            const D y = V::cargar(k + paso);
            const D z = V::cargar(k + 2 * paso);

            // The turn: x*c and -x*s are exact in double, so their float rounding is the
            // scalar one; the second product is exact too and the sum is rounded once.
            const D x_c = V::a_float(V::mul(x, c));
            const D x_menos_s = V::a_float(V::mul(x, menos_s));
            const D u0 = V::add(x_c, V::mul(y, s));
            const D u1 = V::add(x_menos_s, V::mul(y, c));
            vigia = V::vigilar(vigia, u0);
            vigia = V::vigilar(vigia, u1);

            // The deviation of the atom: differences, squares and the per-atom sum. A
            // difference with no more than 26 significant bits is the scalar one and its
            // square is exact; a sum of such exact values that is exact in double is the
            // scalar one too. Those are rounded to float exactly as the scalar path rounds
            // them, even on a midpoint, so they are not watched: close rings give many.
            const D d0 = V::sub(V::uno(primero[3 * a]), V::a_float(u0));
            const D d1 = V::sub(V::uno(primero[3 * a + 1]), V::a_float(u1));
            const D d2 = V::sub(V::uno(primero[3 * a + 2]), z);
            const D w0 = V::mul(d0, d0);
            vigia = V::vigilar(vigia, w0, V::pocas_cifras(d0));
            const D s0 = V::a_float(w0);
            const D cuadrado1 = V::mul(d1, d1);
            const D w1 = V::add(s0, cuadrado1);
            menor_suma = V::min(menor_suma, w1);
            vigia = V::vigilar(vigia, w1, V::y(V::pocas_cifras(d1), V::suma_exacta(w1, s0, cuadrado1)));
            const D s1 = V::a_float(w1);
            const D cuadrado2 = V::mul(d2, d2);
            const D w2 = V::add(s1, cuadrado2);
            vigia = V::vigilar(vigia, w2, V::y(V::pocas_cifras(d2), V::suma_exacta(w2, s1, cuadrado2)));

            const D w3 = V::add(total, V::sqrt(V::a_float(w2)));
            vigia = V::vigilar(vigia, w3);
            total = V::a_float(w3);
        }
        const D media = V::div(total, V::uno(static_cast<double>(atomos)));
        vigia = V::vigilar(vigia, media);
        V::guardar(valores + c0, media);
        V::marcar(vigia, menor_suma, c, s, dudosos + c0);
    }
}
