// The lane kernel of the objective, written once for any lane type V (included by one file per instruction set).
//
// V supplies the double vector D, the operations on it, the sine and cosine, the rounding
// to float and back (`a_float`), and `vigilar`, which notes how close a double lies to a
// float midpoint. Every float that the scalar path stores is formed here from a double
// that carries at most a few double ulps of error against the scalar path's extended
// value; `vigilar` marks the lane whenever that double lies within `ventana_medio_ulps` of a midpoint,
// unless the lanes of the mask it is given hold the scalar value exactly. That is the exact
// kernel. On AVX2 and AVX-512 a quick pass goes first (filtrar_grupos), with a cheaper rounding
// that is right only far from a midpoint, and hands the few groups it cannot vouch for to it.
// Included only inside an unnamed namespace, so each instruction set gets its own copy.
#pragma once

// Up to V::grupos lane groups go through the atoms together: their chains of roundings are
// independent, so the processor overlaps them. Each group keeps five vectors live across the
// atoms. The number of groups is a template argument, so the loops over them unroll and the
// groups' vectors can stay in registers where V's count leaves room for them.
template <class V, int grupos>
void evaluar_grupos(const double* primero, const double* candidatos, std::size_t columnas_fila, const float* angulos,
                    float* valores, unsigned char* dudosos, int atomos) {
    using D = typename V::D;
    D c[grupos], s[grupos], total[grupos], menor_suma[grupos];
    typename V::Vigia vigia[grupos];
    for (int g = 0; g < grupos; ++g) {
        D seno, coseno;
        V::seno_coseno(V::angulos(angulos + g * V::ancho), &seno, &coseno);
        vigia[g] = V::vigilar(V::vigilar(V::vigia_inicial(), coseno), seno);
        c[g] = V::a_float(coseno);
        s[g] = V::a_float(seno);
        total[g] = V::uno(0.0);
        menor_suma[g] = V::uno(1.0);  // least sum of two squares: tiny ones leave float's normal range
    }
    for (int a = 0; a < atomos; ++a) {
        const D primero0 = V::uno(primero[3 * a]);
        const D primero1 = V::uno(primero[3 * a + 1]);
        const D primero2 = V::uno(primero[3 * a + 2]);
        const double* fila = candidatos + 3 * static_cast<std::size_t>(a) * columnas_fila;
        for (int g = 0; g < grupos; ++g) {
            const double* k = fila + static_cast<std::size_t>(g * V::ancho);
            const D x = V::cargar(k);
            const D y = V::cargar(k + columnas_fila);
            const D z = V::cargar(k + 2 * columnas_fila);

            // The turn: x*c and x*s are exact in double, so their float rounding is the
            // scalar one; the second product is exact too and the sum is rounded once.
            // Rounding to nearest is symmetric, so the float of -x*s is minus the float of
            // x*s, and adding it is subtracting that float: the same operation, to the bit.
            const D x_c = V::a_float(V::mul(x, c[g]));
            const D x_s = V::a_float(V::mul(x, s[g]));
            const D u0 = V::add(x_c, V::mul(y, s[g]));
            const D u1 = V::sub(V::mul(y, c[g]), x_s);
            typename V::Vigia v = V::vigilar(V::vigilar(vigia[g], u0), u1);

            // The deviation of the atom: differences, squares and the per-atom sum. A
            // difference with no more than `cifras_cuadrado_exacto` significant bits is the scalar one and its
            // square is exact; a sum of such exact values that is exact in double is the
            // scalar one too. Those are rounded to float exactly as the scalar path rounds
            // them, even on a midpoint, so they are not watched: close rings give many.
            const D d0 = V::sub(primero0, V::a_float(u0));
            const D d1 = V::sub(primero1, V::a_float(u1));
            const D d2 = V::sub(primero2, z);
            const D w0 = V::mul(d0, d0);
            v = V::vigilar(v, w0, V::pocas_cifras(d0));
            const D s0 = V::a_float(w0);
            const D cuadrado1 = V::mul(d1, d1);
            const D w1 = V::add(s0, cuadrado1);
            menor_suma[g] = V::min(menor_suma[g], w1);
            v = V::vigilar(v, w1, V::y(V::pocas_cifras(d1), V::suma_exacta(w1, s0, cuadrado1)));
            const D s1 = V::a_float(w1);
            const D cuadrado2 = V::mul(d2, d2);
            const D w2 = V::add(s1, cuadrado2);
            v = V::vigilar(v, w2, V::y(V::pocas_cifras(d2), V::suma_exacta(w2, s1, cuadrado2)));

            const D w3 = V::add(total[g], V::sqrt(V::a_float(w2)));
            vigia[g] = V::vigilar(v, w3);
            total[g] = V::a_float(w3);
        }
    }
    for (int g = 0; g < grupos; ++g) {
        const D media = V::div(total[g], V::uno(static_cast<double>(atomos)));
        V::guardar(valores + g * V::ancho, media);
        V::marcar(V::vigilar(vigia[g], media), menor_suma[g], c[g], s[g], dudosos + g * V::ancho);
    }
}

// The quick pass, for a V that has one (its type `Lejos`): the same arithmetic, with each
// rounding to float done on the bits by `V::redondear`, which is the nearest float only for a
// double far from every float midpoint and in float's normal range (margenes_carriles.hpp).
// `lejos` keeps, per lane, whether every rounded double so far was such a one. Leaves the
// values of every group and returns the groups (bit g for group g) with a lane it cannot
// vouch for; for the others the exact kernel would give the same values and no marks.
template <class V, int grupos>
unsigned filtrar_grupos(const double* primero, const double* candidatos, std::size_t columnas_fila,
                        const float* angulos, float* valores, int atomos) {
    using D = typename V::D;
    D c[grupos], s[grupos], total[grupos], menor_cuadrado[grupos];
    typename V::Lejos lejos[grupos];
    // Unrolled, so that each group's vectors and mask stay in registers across the atoms.
#pragma GCC unroll 8
    for (int g = 0; g < grupos; ++g) {
        D seno, coseno;
        V::seno_coseno(V::angulos(angulos + g * V::ancho), &seno, &coseno);
        lejos[g] = V::lejos_inicial(coseno, seno);
        c[g] = V::redondear(coseno, lejos[g]);
        s[g] = V::redondear(seno, lejos[g]);
        total[g] = V::uno(0.0);
        menor_cuadrado[g] = V::uno(1.0);
    }
    for (int a = 0; a < atomos; ++a) {
        const D primero0 = V::uno(primero[3 * a]);
        const D primero1 = V::uno(primero[3 * a + 1]);
        const D primero2 = V::uno(primero[3 * a + 2]);
        const double* fila = candidatos + 3 * static_cast<std::size_t>(a) * columnas_fila;
#pragma GCC unroll 8
        for (int g = 0; g < grupos; ++g) {
            const double* k = fila + static_cast<std::size_t>(g * V::ancho);
            const D x = V::cargar(k);
            const D y = V::cargar(k + columnas_fila);
            const D z = V::cargar(k + 2 * columnas_fila);
            // As in evaluar_grupos; the exact products x*c and x*s are rounded on the bits too,
            // so a tie among them goes to the exact kernel, which rounds it right. An exact
            // first square is rounded right here, ties included (margenes_carriles.hpp).
            const D x_c = V::redondear(V::mul(x, c[g]), lejos[g]);
            const D x_s = V::redondear(V::mul(x, s[g]), lejos[g]);
            const D u0 = V::add(x_c, V::mul(y, s[g]));
            const D u1 = V::sub(V::mul(y, c[g]), x_s);
            const D d0 = V::sub(primero0, V::redondear(u0, lejos[g]));
            const D d1 = V::sub(primero1, V::redondear(u1, lejos[g]));
            const D d2 = V::sub(primero2, z);
            const D w0 = V::mul(d0, d0);
            menor_cuadrado[g] = V::min(menor_cuadrado[g], w0);
            const D w1 = V::add(V::redondear_cuadrado(w0, d0, lejos[g]), V::mul(d1, d1));
            const D w2 = V::add(V::redondear(w1, lejos[g]), V::mul(d2, d2));
            const D w3 = V::add(total[g], V::sqrt(V::redondear(w2, lejos[g])));
            total[g] = V::redondear(w3, lejos[g]);
        }
    }
    unsigned rehacer = 0;
#pragma GCC unroll 8
    for (int g = 0; g < grupos; ++g) {
        const D media = V::div(total[g], V::uno(static_cast<double>(atomos)));
        V::guardar(valores + g * V::ancho, media);
        V::redondear(media, lejos[g]);
        if (!V::todos_lejos(lejos[g], menor_cuadrado[g])) rehacer |= 1u << g;
    }
    return rehacer;
}

// `grupos` groups of columns: with `con_filtro`, through the quick pass, and the groups it
// returns through the exact kernel, which leaves their values and marks as it always does;
// else through the exact kernel alone. Returns how many groups went through both.
template <class V, bool con_filtro, int grupos>
int evaluar_bloque(const double* primero, const double* candidatos, std::size_t columnas_fila, const float* angulos,
                   float* valores, unsigned char* dudosos, int atomos) {
    if constexpr (con_filtro) {
        const unsigned rehacer =
            filtrar_grupos<V, grupos>(primero, candidatos, columnas_fila, angulos, valores, atomos);
        for (int g = 0; g < grupos; ++g) {
            const int c0 = g * V::ancho;
            if ((rehacer >> g) & 1u) {
                evaluar_grupos<V, 1>(primero, candidatos + c0, columnas_fila, angulos + c0, valores + c0, dudosos + c0,
                                     atomos);
            } else {
                for (int l = 0; l < V::ancho; ++l) dudosos[c0 + l] = 0;
            }
        }
        return __builtin_popcount(rehacer);
    } else {
        evaluar_grupos<V, grupos>(primero, candidatos, columnas_fila, angulos, valores, dudosos, atomos);
        return 0;
    }
}

// The last columns of a call: fewer groups than V::grupos, as many as are left.
template <class V, bool con_filtro, int grupos>
int evaluar_resto(const double* primero, const double* candidatos, std::size_t columnas_fila, const float* angulos,
                  float* valores, unsigned char* dudosos, int quedan, int atomos) {
    if constexpr (grupos > 0) {
        if (quedan == grupos)
            return evaluar_bloque<V, con_filtro, grupos>(primero, candidatos, columnas_fila, angulos, valores, dudosos,
                                                         atomos);
        return evaluar_resto<V, con_filtro, grupos - 1>(primero, candidatos, columnas_fila, angulos, valores, dudosos,
                                                        quedan, atomos);
    }
    return 0;
}

// With `con_filtro`, the call's groups and those handed to the exact kernel are added to the
// thread's cuenta_filtro.
template <class V, bool con_filtro>
void evaluar_columnas(const double* primero, const double* candidatos, int columnas, const float* angulos,
                      float* valores, unsigned char* dudosos, int n, int atomos) {
    const std::size_t columnas_fila = static_cast<std::size_t>(columnas);
    int rehechos = 0;
    for (int c0 = 0; c0 < n; c0 += V::grupos * V::ancho) {
        const int quedan = (n - c0) / V::ancho;
        if (quedan >= V::grupos) {
            rehechos += evaluar_bloque<V, con_filtro, V::grupos>(primero, candidatos + c0, columnas_fila, angulos + c0,
                                                                 valores + c0, dudosos + c0, atomos);
        } else {
            rehechos += evaluar_resto<V, con_filtro, V::grupos - 1>(
                primero, candidatos + c0, columnas_fila, angulos + c0, valores + c0, dudosos + c0, quedan, atomos);
        }
    }
    if constexpr (con_filtro) {
        CuentaFiltro& cuenta = cuenta_filtro_del_hilo;
        cuenta.grupos += n / V::ancho;
        cuenta.rehechos += rehechos;
    }
}
