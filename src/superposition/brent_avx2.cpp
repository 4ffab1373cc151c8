// Brent searches stepped eight at a time in AVX2 lanes (built with -mavx2 -mfma, as objetivo_avx2.cpp is).
//
// The step and its exactness argument are in brent_carriles_cuerpo.hpp; here are the lanes
// it runs on: eight floats, and their halves as four doubles.
//
// Nothing here may be an inline function shared with other files (see objetivo_avx2.cpp).
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "superposition/aviso_brent.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/margenes_carriles.hpp"

namespace anillos {

namespace {

constexpr int ancho_f = 8;
using F = __m256;   // eight floats
using D = __m256d;  // four doubles: one half of F
using MF = F;      // masks: all-ones lanes
using MD = D;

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

// Eight float lanes.
F uno_f(float x) { return _mm256_set1_ps(x); }
F cero_f() { return _mm256_setzero_ps(); }
F cargar_f(const float* p) { return _mm256_loadu_ps(p); }
void guardar_f(float* p, F a) { _mm256_storeu_ps(p, a); }
F suma(F a, F b) { return _mm256_add_ps(a, b); }
F resta(F a, F b) { return _mm256_sub_ps(a, b); }
F producto(F a, F b) { return _mm256_mul_ps(a, b); }
F cociente(F a, F b) { return _mm256_div_ps(a, b); }
F minimo(F a, F b) { return _mm256_min_ps(a, b); }
F maximo(F a, F b) { return _mm256_max_ps(a, b); }
template <int P>
F compara(F a, F b) {
    return _mm256_cmp_ps(a, b, P);
}
F absoluto(F a) { return _mm256_andnot_ps(uno_f(-0.0f), a); }
F neg(F a) { return _mm256_xor_ps(a, uno_f(-0.0f)); }
F y(F a, F b) { return _mm256_and_ps(a, b); }
F o(F a, F b) { return _mm256_or_ps(a, b); }
F y_no(F a, F no_b) { return _mm256_andnot_ps(no_b, a); }
F todos() { return _mm256_castsi256_ps(_mm256_set1_epi32(-1)); }
F elegir(F mascara, F si, F no) { return _mm256_blendv_ps(no, si, mascara); }
unsigned bits(F mascara) { return static_cast<unsigned>(_mm256_movemask_ps(mascara)); }

// Four double lanes, and the two halves of eight float lanes.
D uno(double x) { return _mm256_set1_pd(x); }
D cero_d() { return _mm256_setzero_pd(); }
D suma(D a, D b) { return _mm256_add_pd(a, b); }
D resta(D a, D b) { return _mm256_sub_pd(a, b); }
D producto(D a, D b) { return _mm256_mul_pd(a, b); }
D suma_producto(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
D resta_producto(D c, D a, D b) { return _mm256_fnmadd_pd(a, b, c); }
template <int P>
D compara(D a, D b) {
    return _mm256_cmp_pd(a, b, P);
}
D y(D a, D b) { return _mm256_and_pd(a, b); }
D o(D a, D b) { return _mm256_or_pd(a, b); }
D absoluto(D a) { return _mm256_andnot_pd(uno(-0.0), a); }
D por_float(D a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
D baja(F a) { return _mm256_cvtps_pd(_mm256_castps256_ps128(a)); }
D alta(F a) { return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)); }
D ensanchar(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
// Eight floats from two halves of doubles, each rounded to float.
F a_float(const D* h) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(h[0])), _mm256_cvtpd_ps(h[1]), 1);
}
// Eight float masks from two halves of double masks.
F mascara(const D* h) {
    const F s = _mm256_shuffle_ps(_mm256_castpd_ps(h[0]), _mm256_castpd_ps(h[1]), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(s), _MM_SHUFFLE(3, 1, 2, 0)));
}
D no_exacto(D producto, D a, D b) {  // a * b rounded to `producto` lost something
    return _mm256_cmp_pd(_mm256_fmsub_pd(a, b, producto), _mm256_setzero_pd(), _CMP_NEQ_UQ);
}
// Lanes where a and b round to different floats (their bits, so the sign of zero counts).
D floats_distintos(D a, D b) {
    const __m128i fa = _mm_castps_si128(_mm256_cvtpd_ps(a));
    const __m128i fb = _mm_castps_si128(_mm256_cvtpd_ps(b));
    return _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_xor_si128(_mm_cmpeq_epi32(fa, fb), _mm_set1_epi32(-1))));
}
// Lanes where the double v lies exactly on a float midpoint (v in float's normal range).
D en_medio(D v) {
    const __m256i bajos = _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(mascara_caidos));
    return _mm256_castsi256_pd(_mm256_cmpeq_epi64(bajos, _mm256_set1_epi64x(medio_float)));
}

// The comparisons in the lanes of a mask alone.
template <int P>
MF compara_donde(MF m, F a, F b) {
    return y(m, compara<P>(a, b));
}
template <int P>
MD compara_donde(MD m, D a, D b) {
    return y(m, compara<P>(a, b));
}
MD floats_distintos_donde(MD m, D a, D b) { return y(m, floats_distintos(a, b)); }
MD en_medio_donde(MD m, D v) { return y(m, en_medio(v)); }

// The iteration counts of eight searches: the first value (none taken in yet) and the limit.
struct Vueltas {
    F primero, limite;
};
Vueltas leer_vueltas(const std::int32_t* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, _mm256_setzero_si256())),
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(v, _mm256_set1_epi32(iteraciones_brent)))};
}
// One more iteration in every lane but those at the limit.
void contar_vuelta(std::int32_t* p, F limite) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i no_limite = _mm256_xor_si256(_mm256_set1_epi32(-1), _mm256_castps_si256(limite));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_sub_epi32(v, no_limite));
}

#include "superposition/brent_carriles_cuerpo.hpp"

}  // namespace

int pasos_brent_avx2(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace) {
    return pasos_en_carriles(s, valores, n, desenlace);
}

}  // namespace anillos
