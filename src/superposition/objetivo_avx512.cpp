// The objective in eight double lanes (AVX-512F; this file alone is compiled with -mavx512f).
//
// Nothing here may be an inline function shared with other files: code built for AVX-512
// must not stand in for the same function on a processor without it.
// GCC 12's AVX-512 intrinsics fill the unused source of their unmasked forms with an
// undefined value, which -Wmaybe-uninitialized (and, once the loops unroll, -Wuninitialized)
// takes for a read of one.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#include <sleef.h>

#include <cstddef>
#include <cstdint>

#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

struct V {
    static constexpr int ancho = 8;
    static constexpr int grupos = 4;  // 4 x 5 live vectors of the 32 registers (objetivo_carriles_cuerpo.hpp)
    using D = __m512d;
    using Vigia = __m512i;

    static D cargar(const double* p) { return _mm512_loadu_pd(p); }
    static D uno(double x) { return _mm512_set1_pd(x); }
    static D add(D a, D b) { return _mm512_add_pd(a, b); }
    static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D div(D a, D b) { return _mm512_div_pd(a, b); }
    static D sqrt(D a) { return _mm512_sqrt_pd(a); }
    static D min(D a, D b) { return _mm512_min_pd(a, b); }
    static D angulos(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
    static void seno_coseno(D g, D* s, D* c) {
        const Sleef___m512d_2 r = Sleef_sincosd8_u10avx512f(g);
        *s = r.x;
        *c = r.y;
    }
    static D a_float(D v) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(v)); }
    static void guardar(float* p, D v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }

    // As for AVX2: the low 32-bit half of each lane keeps the least of (bits - inicio_vigia)
    // as an unsigned number. A lane of the mask `exento` keeps the least as it was.
    using Mascara = __mmask8;
    static Vigia vigia_inicial() { return _mm512_set1_epi32(-1); }
    static __m512i desde_inicio(D v) {
        const __m512i bajos = _mm512_and_si512(_mm512_castpd_si512(v), _mm512_set1_epi64(mascara_caidos));
        return _mm512_sub_epi32(bajos, _mm512_set1_epi64(inicio_vigia));
    }
    static Vigia vigilar(Vigia vigia, D v) { return _mm512_min_epu32(vigia, desde_inicio(v)); }
    static Vigia vigilar(Vigia vigia, D v, Mascara exento) {
        return _mm512_mask_mov_epi64(_mm512_min_epu32(vigia, desde_inicio(v)), exento, vigia);
    }
    // At most cifras_cuadrado_exacto significant bits: the low bits past them are zero.
    static Mascara pocas_cifras(D d) {
        return _mm512_testn_epi64_mask(_mm512_castpd_si512(d), _mm512_set1_epi64(mascara_cuadrado_exacto));
    }
    // s = a + b, both not negative, held exactly: s less the larger is the smaller.
    static Mascara suma_exacta(D s, D a, D b) {
        const D resto = _mm512_sub_pd(s, _mm512_max_pd(a, b));
        return _mm512_cmp_pd_mask(resto, _mm512_min_pd(a, b), _CMP_EQ_OQ);
    }
    static Mascara y(Mascara a, Mascara b) { return static_cast<Mascara>(a & b); }

    // The quick pass (margenes_carriles.hpp): a mask bit per lane, set while every double
    // the lane rounded lay outside the quick pass's window.
    using Lejos = __mmask8;
    static Lejos lejos_inicial(D coseno, D seno) { return static_cast<Lejos>(~fuera_de_rango(coseno, seno)); }
    static D redondear(D v, Lejos& lejos) {
        const __m512i t = _mm512_add_epi64(_mm512_castpd_si512(v), _mm512_set1_epi64(medio_float + ventana_filtro));
        lejos = _mm512_mask_test_epi64_mask(lejos, t, _mm512_set1_epi64(mascara_filtro));
        return _mm512_castsi512_pd(_mm512_andnot_si512(_mm512_set1_epi64(mascara_caidos), t));
    }
    // The first square, ties down; not watched where d, its root, has few enough bits to
    // make it exact.
    static D redondear_cuadrado(D w, D d, Lejos& lejos) {
        const __m512i b = _mm512_castpd_si512(w);
        const Mascara exacto = pocas_cifras(d);
        const __m512i t = _mm512_add_epi64(b, _mm512_set1_epi64(medio_float + ventana_filtro));
        lejos &= static_cast<Lejos>(_mm512_test_epi64_mask(t, _mm512_set1_epi64(mascara_filtro)) | exacto);
        return _mm512_castsi512_pd(_mm512_andnot_si512(_mm512_set1_epi64(mascara_caidos),
                                                       _mm512_add_epi64(b, _mm512_set1_epi64(empate_abajo))));
    }
    static bool todos_lejos(Lejos lejos, D menor_cuadrado) {
        const __mmask8 normal = _mm512_cmp_pd_mask(menor_cuadrado, _mm512_set1_pd(suma_minima_carriles), _CMP_GE_OQ);
        return (lejos & normal) == 0xFF;
    }

    // A cosine or sine below the range of the error bounds (or not a number).
    static __mmask8 fuera_de_rango(D c, D s) {
        const D minimo = _mm512_set1_pd(coordenada_minima);
        return _mm512_cmp_pd_mask(_mm512_abs_pd(c), minimo, _CMP_NGE_UQ) |
               (_mm512_cmp_pd_mask(_mm512_abs_pd(s), minimo, _CMP_LT_OQ) &
                _mm512_cmp_pd_mask(s, _mm512_setzero_pd(), _CMP_NEQ_UQ));
    }

    static void marcar(Vigia vigia, D menor_suma, D c, D s, unsigned char* dudosos) {
        const __m512i bajos = _mm512_and_si512(vigia, _mm512_set1_epi64(0xFFFFFFFF));
        const __mmask8 cerca = _mm512_cmple_epu64_mask(bajos, _mm512_set1_epi64(anchura_vigia));
        // A sum of squares outside float's normal range.
        const __mmask8 fuera =
            fuera_de_rango(c, s) | _mm512_cmp_pd_mask(menor_suma, _mm512_set1_pd(suma_minima_carriles), _CMP_NGE_UQ);
        const unsigned mascara = static_cast<unsigned>(cerca | fuera);
        for (int l = 0; l < ancho; ++l) dudosos[l] = static_cast<unsigned char>((mascara >> l) & 1);
    }
};

#include "superposition/objetivo_carriles_cuerpo.hpp"

}  // namespace

void objetivo_carriles_avx512(const double* primero, const double* candidatos, int columnas, const float* angulos,
                              float* valores, unsigned char* dudosos, int n, int atomos) {
    evaluar_columnas<V, true>(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

void objetivo_carriles_avx512_exacto(const double* primero, const double* candidatos, int columnas,
                                     const float* angulos, float* valores, unsigned char* dudosos, int n, int atomos) {
    evaluar_columnas<V, false>(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

}  // namespace anillos
