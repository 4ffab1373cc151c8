// The objective in four double lanes (AVX2; this file alone is compiled with -mavx2 -mfma).
//
// Nothing here may be an inline function shared with other files: code built for AVX2
// must not stand in for the same function on a processor without it.
#include <immintrin.h>
#include <sleef.h>

#include <cstddef>
#include <cstdint>

#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

struct V {
    static constexpr int ancho = 4;
    static constexpr int grupos = 8;  // lane groups in flight (objetivo_carriles_cuerpo.hpp)
    using D = __m256d;
    using Vigia = __m256i;

    static D cargar(const double* p) { return _mm256_loadu_pd(p); }
    static D uno(double x) { return _mm256_set1_pd(x); }
    static D add(D a, D b) { return _mm256_add_pd(a, b); }
    static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D div(D a, D b) { return _mm256_div_pd(a, b); }
    static D sqrt(D a) { return _mm256_sqrt_pd(a); }
    static D min(D a, D b) { return _mm256_min_pd(a, b); }
    static D angulos(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    static void seno_coseno(D g, D* s, D* c) {
        const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(g);
        *s = r.x;
        *c = r.y;
    }
    static D a_float(D v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
    static void guardar(float* p, D v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }

    // The dropped bits of a double (margenes_carriles.hpp). The low 32-bit half of each lane
    // keeps the least of (bits - inicio_vigia) as an unsigned number: anchura_vigia or less
    // means within the midpoint window. A lane of `exento` all ones leaves the least as it is.
    using Mascara = __m256i;
    static Vigia vigia_inicial() { return _mm256_set1_epi32(-1); }
    static __m256i desde_inicio(D v) {
        const __m256i bajos = _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(mascara_caidos));
        return _mm256_sub_epi32(bajos, _mm256_set1_epi64x(inicio_vigia));
    }
    static Vigia vigilar(Vigia vigia, D v) { return _mm256_min_epu32(vigia, desde_inicio(v)); }
    static Vigia vigilar(Vigia vigia, D v, Mascara exento) {
        return _mm256_min_epu32(vigia, _mm256_or_si256(desde_inicio(v), exento));
    }
    // At most cifras_cuadrado_exacto significant bits: the low bits past them are zero.
    static Mascara pocas_cifras(D d) {
        const __m256i bajos = _mm256_and_si256(_mm256_castpd_si256(d), _mm256_set1_epi64x(mascara_cuadrado_exacto));
        return _mm256_cmpeq_epi64(bajos, _mm256_setzero_si256());
    }
    // s = a + b, both not negative, held exactly: s less the larger is the smaller.
    static Mascara suma_exacta(D s, D a, D b) {
        const D resto = _mm256_sub_pd(s, _mm256_max_pd(a, b));
        return _mm256_castpd_si256(_mm256_cmp_pd(resto, _mm256_min_pd(a, b), _CMP_EQ_OQ));
    }
    static Mascara y(Mascara a, Mascara b) { return _mm256_and_si256(a, b); }

    // The quick pass (margenes_carriles.hpp). The low 32-bit half of each lane keeps the least
    // of the sums' dropped bits past the lowest log2(2 ventana_filtro): zero once a double of
    // the lane fell inside the window (or its cosine or sine out of range); the high half is zero.
    using Lejos = __m256i;
    static Lejos lejos_inicial(D coseno, D seno) {
        return _mm256_srli_epi64(
            _mm256_andnot_si256(_mm256_castpd_si256(fuera_de_rango(coseno, seno)), _mm256_set1_epi64x(-1)), 32);
    }
    static D redondear(D v, Lejos& lejos) {
        const __m256i t = _mm256_add_epi64(_mm256_castpd_si256(v), _mm256_set1_epi64x(medio_float + ventana_filtro));
        lejos = _mm256_min_epu32(lejos, _mm256_and_si256(t, _mm256_set1_epi64x(mascara_filtro)));
        return _mm256_castsi256_pd(_mm256_andnot_si256(_mm256_set1_epi64x(mascara_caidos), t));
    }
    // The first square, ties down; not watched where d, its root, has few enough bits to
    // make it exact (all ones in `exacto` leave the least as it is).
    static D redondear_cuadrado(D w, D d, Lejos& lejos) {
        const __m256i b = _mm256_castpd_si256(w);
        const Mascara exacto = pocas_cifras(d);
        const __m256i t = _mm256_add_epi64(b, _mm256_set1_epi64x(medio_float + ventana_filtro));
        lejos =
            _mm256_min_epu32(lejos, _mm256_or_si256(_mm256_and_si256(t, _mm256_set1_epi64x(mascara_filtro)), exacto));
        return _mm256_castsi256_pd(_mm256_andnot_si256(_mm256_set1_epi64x(mascara_caidos),
                                                       _mm256_add_epi64(b, _mm256_set1_epi64x(empate_abajo))));
    }
    static bool todos_lejos(Lejos lejos, D menor_cuadrado) {
        const D normal = _mm256_cmp_pd(menor_cuadrado, _mm256_set1_pd(suma_minima_carriles), _CMP_GE_OQ);
        const D cerca = _mm256_castsi256_pd(_mm256_cmpeq_epi64(lejos, _mm256_setzero_si256()));
        return _mm256_movemask_pd(_mm256_andnot_pd(cerca, normal)) == 0xF;
    }

    // A cosine or sine below the range of the error bounds (or not a number): all ones.
    static D fuera_de_rango(D c, D s) {
        const D abs_mascara = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const D minimo = _mm256_set1_pd(coordenada_minima);
        return _mm256_or_pd(_mm256_cmp_pd(_mm256_and_pd(c, abs_mascara), minimo, _CMP_NGE_UQ),
                            _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(s, abs_mascara), minimo, _CMP_LT_OQ),
                                          _mm256_cmp_pd(s, _mm256_setzero_pd(), _CMP_NEQ_UQ)));
    }

    static void marcar(Vigia vigia, D menor_suma, D c, D s, unsigned char* dudosos) {
        alignas(32) std::uint32_t cerca[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(cerca), vigia);
        // A sum of squares outside float's normal range.
        const D fuera = _mm256_or_pd(fuera_de_rango(c, s),
                                     _mm256_cmp_pd(menor_suma, _mm256_set1_pd(suma_minima_carriles), _CMP_NGE_UQ));
        const int mascara = _mm256_movemask_pd(fuera);
        for (int l = 0; l < ancho; ++l)
            dudosos[l] = static_cast<unsigned char>(cerca[2 * l] <= anchura_vigia || ((mascara >> l) & 1) != 0);
    }
};

#include "superposition/objetivo_carriles_cuerpo.hpp"

}  // namespace

void objetivo_carriles_avx2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                            float* valores, unsigned char* dudosos, int n, int atomos) {
    evaluar_columnas<V, true>(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

void objetivo_carriles_avx2_exacto(const double* primero, const double* candidatos, int columnas, const float* angulos,
                                   float* valores, unsigned char* dudosos, int n, int atomos) {
    evaluar_columnas<V, false>(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

}  // namespace anillos
