// Brent searches stepped sixteen at a time in AVX-512 lanes (built with -mavx512f -mavx512dq).
//
// The step and its exactness argument are in brent_carriles_cuerpo.hpp; here are the lanes
// it runs on: sixteen floats, and their halves as eight doubles. A mask is a mask register,
// one bit per lane, as the comparisons leave it and the blends read it; those of eight
// double lanes are joined with AVX-512DQ's 8-bit mask operations, which keep them there
// (with AVX-512F alone they go through the general registers).
//
// Nothing here may be an inline function shared with other files (see objetivo_avx2.cpp).
// GCC 12's AVX-512 intrinsics fill the unused source of their unmasked forms with an
// undefined value, which -Wmaybe-uninitialized takes for a read of one.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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

constexpr int ancho_f = 16;
using F = __m512;   // sixteen floats
using D = __m512d;  // eight doubles: one half of F
using MF = __mmask16;
using MD = __mmask8;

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
MF compara(F a, F b) {
    return _mm512_cmp_ps_mask(a, b, P);
}
F absoluto(F a) { return _mm512_castsi512_ps(_mm512_andnot_si512(entero(uno_f(-0.0f)), entero(a))); }
F neg(F a) { return _mm512_castsi512_ps(_mm512_xor_si512(entero(a), entero(uno_f(-0.0f)))); }
MF y(MF a, MF b) { return _mm512_kand(a, b); }
MF o(MF a, MF b) { return _mm512_kor(a, b); }
MF y_no(MF a, MF no_b) { return _mm512_kandn(no_b, a); }
MF todos() { return 0xFFFF; }
F elegir(MF mascara, F si, F no) { return _mm512_mask_blend_ps(mascara, no, si); }
unsigned bits(MF mascara) { return static_cast<unsigned>(mascara); }

// Eight double lanes, and the two halves of sixteen float lanes.
D uno(double x) { return _mm512_set1_pd(x); }
D cero_d() { return _mm512_setzero_pd(); }
D suma(D a, D b) { return _mm512_add_pd(a, b); }
D resta(D a, D b) { return _mm512_sub_pd(a, b); }
D producto(D a, D b) { return _mm512_mul_pd(a, b); }
D suma_producto(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
D resta_producto(D c, D a, D b) { return _mm512_fnmadd_pd(a, b, c); }
template <int P>
MD compara(D a, D b) {
    return _mm512_cmp_pd_mask(a, b, P);
}
MD y(MD a, MD b) { return _kand_mask8(a, b); }
MD o(MD a, MD b) { return _kor_mask8(a, b); }
D absoluto(D a) { return _mm512_castsi512_pd(_mm512_andnot_si512(entero(uno(-0.0)), entero(a))); }
D por_float(D a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
D baja(F a) { return _mm512_cvtps_pd(_mm512_castps512_ps256(a)); }
D alta(F a) { return _mm512_cvtps_pd(_mm256_castsi256_ps(_mm512_extracti64x4_epi64(entero(a), 1))); }
D ensanchar(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
// Sixteen floats from two halves of doubles, each rounded to float.
F a_float(const D* h) {
    const __m256i bajo = _mm256_castps_si256(_mm512_cvtpd_ps(h[0]));
    const __m256i alto = _mm256_castps_si256(_mm512_cvtpd_ps(h[1]));
    return _mm512_castsi512_ps(_mm512_inserti64x4(_mm512_castsi256_si512(bajo), alto, 1));
}
// Sixteen float masks from two halves of double masks.
MF mascara(const MD* h) { return _mm512_kunpackb(h[1], h[0]); }
MD no_exacto(D producto, D a, D b) {  // a * b rounded to `producto` lost something
    return _mm512_cmp_pd_mask(_mm512_fmsub_pd(a, b, producto), _mm512_setzero_pd(), _CMP_NEQ_UQ);
}
// Lanes where a and b round to different floats (their bits, so the sign of zero counts).
// The eight floats stand in the low half of sixteen lanes; the high half is not read.
MD floats_distintos(D a, D b) {
    const __m512i fa = _mm512_castsi256_si512(_mm256_castps_si256(_mm512_cvtpd_ps(a)));
    const __m512i fb = _mm512_castsi256_si512(_mm256_castps_si256(_mm512_cvtpd_ps(b)));
    return static_cast<MD>(_mm512_cmpneq_epi32_mask(fa, fb) & 0xFFu);
}
// Lanes where the double v lies exactly on a float midpoint (v in float's normal range).
MD en_medio(D v) {
    const __m512i bajos = _mm512_and_si512(entero(v), _mm512_set1_epi64(mascara_caidos));
    return _mm512_cmpeq_epi64_mask(bajos, _mm512_set1_epi64(medio_float));
}

// The comparisons in the lanes of a mask alone, as masked comparisons.
template <int P>
MF compara_donde(MF m, F a, F b) {
    return _mm512_mask_cmp_ps_mask(m, a, b, P);
}
template <int P>
MD compara_donde(MD m, D a, D b) {
    return _mm512_mask_cmp_pd_mask(m, a, b, P);
}
MD floats_distintos_donde(MD m, D a, D b) { return y(m, floats_distintos(a, b)); }
MD en_medio_donde(MD m, D v) {
    const __m512i bajos = _mm512_and_si512(entero(v), _mm512_set1_epi64(mascara_caidos));
    return _mm512_mask_cmpeq_epi64_mask(m, bajos, _mm512_set1_epi64(medio_float));
}

// The iteration counts of sixteen searches: the first value (none taken in yet) and the limit.
struct Vueltas {
    MF primero, limite;
};
Vueltas leer_vueltas(const std::int32_t* p) {
    const __m512i v = _mm512_loadu_si512(p);
    return {_mm512_cmpeq_epi32_mask(v, _mm512_setzero_si512()),
            _mm512_cmpeq_epi32_mask(v, _mm512_set1_epi32(iteraciones_brent))};
}
// One more iteration in every lane but those at the limit.
void contar_vuelta(std::int32_t* p, MF limite) {
    const __m512i v = _mm512_loadu_si512(p);
    _mm512_storeu_si512(p, _mm512_mask_add_epi32(v, _mm512_knot(limite), v, _mm512_set1_epi32(1)));
}

#include "superposition/brent_carriles_cuerpo.hpp"

}  // namespace

int pasos_brent_avx512(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace) {
    return pasos_en_carriles(s, valores, n, desenlace);
}

}  // namespace anillos
