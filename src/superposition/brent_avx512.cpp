// Brent searches stepped sixteen at a time in AVX-512 lanes (built with -mavx512f, as objetivo_avx512.cpp is).
//
// The step and its exactness argument are in brent_carriles_cuerpo.hpp; here are the lanes
// it runs on: sixteen floats, and their halves as eight doubles. A mask is a vector of
// all-ones lanes, as for AVX2, formed from the comparisons' mask registers.
//
// Nothing here may be an inline function shared with other files (see objetivo_avx2.cpp).
// GCC 12's AVX-512 intrinsics fill the unused source of their unmasked forms with an
// undefined value, which -Wmaybe-uninitialized takes for a read of one.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "superposition/aviso_brent.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/margenes_carriles.hpp"

namespace anillos {

namespace {

constexpr int ancho_f = 16;
using F = __m512;   // sixteen floats
using D = __m512d;  // eight doubles: one half of F

// The comparisons' predicates, by the names the step uses.
enum Predicado : int {
    eq_oq = _CMP_EQ_OQ,
    ge_oq = _CMP_GE_OQ,
    gt_oq = _CMP_GT_OQ,
    le_oq = _CMP_LE_OQ,
    lt_oq = _CMP_LT_OQ,
    neq_uq = _CMP_NEQ_UQ,
    ngt_uq = _CMP_NGT_UQ,
};

__m512i entero(F a) { return _mm512_castps_si512(a); }
__m512i entero(D a) { return _mm512_castpd_si512(a); }
F de_mascara_f(__mmask16 k) { return _mm512_castsi512_ps(_mm512_maskz_set1_epi32(k, -1)); }
D de_mascara_d(__mmask8 k) { return _mm512_castsi512_pd(_mm512_maskz_set1_epi64(k, -1)); }
__mmask16 a_mascara(F m) { return _mm512_test_epi32_mask(entero(m), entero(m)); }

// Sixteen float lanes.
F uno_f(float x) { return _mm512_set1_ps(x); }
F cero_f() { return _mm512_setzero_ps(); }
F cargar_f(const float* p) { return _mm512_loadu_ps(p); }
void guardar_f(float* p, F a) { _mm512_storeu_ps(p, a); }
F suma(F a, F b) { return _mm512_add_ps(a, b); }
F resta(F a, F b) { return _mm512_sub_ps(a, b); }
F producto(F a, F b) { return _mm512_mul_ps(a, b); }
F cociente(F a, F b) { return _mm512_div_ps(a, b); }
F minimo(F a, F b) { return _mm512_min_ps(a, b); }
F maximo(F a, F b) { return _mm512_max_ps(a, b); }
template <int P>
F compara(F a, F b) {
    return de_mascara_f(_mm512_cmp_ps_mask(a, b, P));
}
F absoluto(F a) { return _mm512_castsi512_ps(_mm512_andnot_si512(entero(uno_f(-0.0f)), entero(a))); }
F neg(F a) { return _mm512_castsi512_ps(_mm512_xor_si512(entero(a), entero(uno_f(-0.0f)))); }
F y(F a, F b) { return _mm512_castsi512_ps(_mm512_and_si512(entero(a), entero(b))); }
F o(F a, F b) { return _mm512_castsi512_ps(_mm512_or_si512(entero(a), entero(b))); }
F y_no(F a, F no_b) { return _mm512_castsi512_ps(_mm512_andnot_si512(entero(no_b), entero(a))); }
F todos() { return _mm512_castsi512_ps(_mm512_set1_epi32(-1)); }
F elegir(F mascara, F si, F no) { return _mm512_mask_blend_ps(a_mascara(mascara), no, si); }
unsigned bits(F mascara) { return static_cast<unsigned>(a_mascara(mascara)); }

// Eight double lanes, and the two halves of sixteen float lanes.
D uno(double x) { return _mm512_set1_pd(x); }
D cero_d() { return _mm512_setzero_pd(); }
D suma(D a, D b) { return _mm512_add_pd(a, b); }
D resta(D a, D b) { return _mm512_sub_pd(a, b); }
D producto(D a, D b) { return _mm512_mul_pd(a, b); }
template <int P>
D compara(D a, D b) {
    return de_mascara_d(_mm512_cmp_pd_mask(a, b, P));
}
D y(D a, D b) { return _mm512_castsi512_pd(_mm512_and_si512(entero(a), entero(b))); }
D o(D a, D b) { return _mm512_castsi512_pd(_mm512_or_si512(entero(a), entero(b))); }
D absoluto(D a) { return _mm512_castsi512_pd(_mm512_andnot_si512(entero(uno(-0.0)), entero(a))); }
D por_float(D a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
D baja(F a) { return _mm512_cvtps_pd(_mm512_castps512_ps256(a)); }
D alta(F a) { return _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_extracti64x4_epi64(entero(a), 1))); }
// Sixteen floats from two halves of doubles, each rounded to float.
F a_float(const D* h) {
    const __m256i bajo = _mm256_castps_si256(_mm512_cvtpd_ps(h[0]));
    const __m256i alto = _mm256_castps_si256(_mm512_cvtpd_ps(h[1]));
    return _mm512_castsi512_ps(_mm512_inserti64x4(_mm512_castsi256_si512(bajo), alto, 1));
}
// Sixteen float masks from two halves of double masks.
F mascara(const D* h) {
    const unsigned bajo = _mm512_test_epi64_mask(entero(h[0]), entero(h[0]));
    const unsigned alto = _mm512_test_epi64_mask(entero(h[1]), entero(h[1]));
    return de_mascara_f(static_cast<__mmask16>(bajo | (alto << 8)));
}
D no_exacto(D producto, D a, D b) {  // a * b rounded to `producto` lost something
    return de_mascara_d(_mm512_cmp_pd_mask(_mm512_fmsub_pd(a, b, producto), _mm512_setzero_pd(), _CMP_NEQ_UQ));
}
// Lanes where a and b round to different floats (their bits, so the sign of zero counts).
D floats_distintos(D a, D b) {
    const __m256i fa = _mm256_castps_si256(_mm512_cvtpd_ps(a));
    const __m256i fb = _mm256_castps_si256(_mm512_cvtpd_ps(b));
    const __m256i distintos = _mm256_xor_si256(_mm256_cmpeq_epi32(fa, fb), _mm256_set1_epi32(-1));
    return _mm512_castsi512_pd(_mm512_cvtepi32_epi64(distintos));
}
// Lanes where the double v lies exactly on a float midpoint (v in float's normal range).
D en_medio(D v) {
    const __m512i bajos = _mm512_and_si512(entero(v), _mm512_set1_epi64(mascara_caidos));
    return de_mascara_d(_mm512_cmpeq_epi64_mask(bajos, _mm512_set1_epi64(medio_float)));
}

// The iteration counts of sixteen searches: the first value (none taken in yet) and the limit.
struct Vueltas {
    F primero, limite;
};
Vueltas leer_vueltas(const std::int32_t* p) {
    const __m512i v = _mm512_loadu_si512(p);
    return {de_mascara_f(_mm512_cmpeq_epi32_mask(v, _mm512_setzero_si512())),
            de_mascara_f(_mm512_cmpeq_epi32_mask(v, _mm512_set1_epi32(iteraciones_brent)))};
}
// One more iteration in every lane but those at the limit.
void contar_vuelta(std::int32_t* p, F limite) {
    const __m512i v = _mm512_loadu_si512(p);
    _mm512_storeu_si512(p, _mm512_mask_add_epi32(v, static_cast<__mmask16>(~a_mascara(limite)), v, _mm512_set1_epi32(1)));
}

#include "superposition/brent_carriles_cuerpo.hpp"

}  // namespace

int pasos_brent_avx512(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace) {
    return pasos_en_carriles(s, valores, n, desenlace);
}

}  // namespace anillos
