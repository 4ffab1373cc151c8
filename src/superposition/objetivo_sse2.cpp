// The objective in two double lanes (SSE2, which every x86-64 processor has).
#include <emmintrin.h>
#include <sleef.h>

#include <cstddef>
#include <cstdint>

#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

struct V {
    static constexpr int ancho = 2;
    using D = __m128d;
    using Vigia = __m128i;

    static D cargar(const double* p) { return _mm_loadu_pd(p); }
    static D uno(double x) { return _mm_set1_pd(x); }
    static D add(D a, D b) { return _mm_add_pd(a, b); }
    static D sub(D a, D b) { return _mm_sub_pd(a, b); }
    static D mul(D a, D b) { return _mm_mul_pd(a, b); }
    static D div(D a, D b) { return _mm_div_pd(a, b); }
    static D sqrt(D a) { return _mm_sqrt_pd(a); }
    static D min(D a, D b) { return _mm_min_pd(a, b); }
    static D neg(D a) { return _mm_xor_pd(a, _mm_set1_pd(-0.0)); }
    static D angulos(const float* p) { return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)))); }
    static void seno_coseno(D g, D* s, D* c) {
        const Sleef___m128d_2 r = Sleef_sincosd2_u10sse2(g);
        *s = r.x;
        *c = r.y;
    }
    static D a_float(D v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
    static void guardar(float* p, D v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), _mm_cvtpd_ps(v)); }

    // As for AVX2, but SSE2 has no unsigned minimum: each low 32-bit half is compared,
    // unsigned, with anchura_vigia + 1 (through the sign flip) and the answers are or-ed together.
    using Mascara = __m128i;
    static Vigia vigia_inicial() { return _mm_setzero_si128(); }
    static __m128i cerca(D v) {
        const __m128i bajos = _mm_and_si128(_mm_castpd_si128(v), _mm_set1_epi64x(mascara_caidos));
        const __m128i w = _mm_sub_epi32(bajos, _mm_set1_epi64x(inicio_vigia));
        const __m128i signo = _mm_set1_epi32(static_cast<int>(0x80000000u));
        const __m128i limite = _mm_set1_epi32(static_cast<int>(anchura_vigia + 1));
        return _mm_cmplt_epi32(_mm_xor_si128(w, signo), _mm_xor_si128(limite, signo));
    }
    static Vigia vigilar(Vigia vigia, D v) { return _mm_or_si128(vigia, cerca(v)); }
    static Vigia vigilar(Vigia vigia, D v, Mascara exento) { return _mm_or_si128(vigia, _mm_andnot_si128(exento, cerca(v))); }
    // At most cifras_cuadrado_exacto significant bits: the low bits past them are zero (SSE2
    // compares 32-bit halves; the high half of the masked value is always zero).
    static Mascara pocas_cifras(D d) {
        const __m128i bajos = _mm_and_si128(_mm_castpd_si128(d), _mm_set1_epi64x(mascara_cuadrado_exacto));
        const __m128i cero = _mm_cmpeq_epi32(bajos, _mm_setzero_si128());
        return _mm_and_si128(cero, _mm_shuffle_epi32(cero, _MM_SHUFFLE(2, 3, 0, 1)));
    }
    // s = a + b, both not negative, held exactly: s less the larger is the smaller.
    static Mascara suma_exacta(D s, D a, D b) {
        return _mm_castpd_si128(_mm_cmpeq_pd(_mm_sub_pd(s, _mm_max_pd(a, b)), _mm_min_pd(a, b)));
    }
    static Mascara y(Mascara a, Mascara b) { return _mm_and_si128(a, b); }

    static void marcar(Vigia vigia, D menor_suma, D c, D s, unsigned char* dudosos) {
        alignas(16) std::uint32_t cerca[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cerca), vigia);
        const D abs_mascara = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const D minimo = _mm_set1_pd(coordenada_minima);
        const D fuera = _mm_or_pd(
            _mm_or_pd(_mm_cmpnge_pd(_mm_and_pd(c, abs_mascara), minimo),
                      _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(s, abs_mascara), minimo), _mm_cmpneq_pd(s, _mm_setzero_pd()))),
            _mm_cmpnge_pd(menor_suma, _mm_set1_pd(suma_minima_carriles)));
        const int mascara = _mm_movemask_pd(fuera);
        for (int l = 0; l < ancho; ++l)
            dudosos[l] = static_cast<unsigned char>(cerca[2 * l] != 0 || ((mascara >> l) & 1) != 0);
    }
};

#include "superposition/objetivo_carriles_cuerpo.hpp"

}  // namespace

void objetivo_carriles_sse2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                            float* valores, unsigned char* dudosos, int n, int atomos) {
    evaluar_columnas<V>(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

}  // namespace anillos
