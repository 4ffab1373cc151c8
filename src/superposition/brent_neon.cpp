// Brent searches stepped four at a time in Advanced SIMD lanes (64-bit ARM, where every
// processor has them and a fused multiply-add).
//
// The step and its exactness argument are in brent_carriles_cuerpo.hpp; here are the lanes
// it runs on: four floats, and their halves as two doubles. A mask is a lane of all ones,
// kept in the float or double vector as the step expects.
//
// Nothing here may be an inline function shared with other files (see objetivo_avx2.cpp).
#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "superposition/aviso_brent.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/margenes_carriles.hpp"

namespace anillos {

namespace {

constexpr int ancho_f = 4;
using F = float32x4_t;  // four floats
using D = float64x2_t;  // two doubles: one half of F
using MF = F;      // masks: all-ones lanes
using MD = D;

// The comparisons' predicates: ordered ones are false with a NaN, unordered ones true.
enum Predicado : int { eq_oq, ge_oq, gt_oq, le_oq, lt_oq, neq_uq, ngt_uq };

F de_u32(uint32x4_t m) { return vreinterpretq_f32_u32(m); }
uint32x4_t u32(F a) { return vreinterpretq_u32_f32(a); }
D de_u64(uint64x2_t m) { return vreinterpretq_f64_u64(m); }
uint64x2_t u64(D a) { return vreinterpretq_u64_f64(a); }

// Four float lanes.
F uno_f(float x) { return vdupq_n_f32(x); }
F cero_f() { return vdupq_n_f32(0.0f); }
F cargar_f(const float* p) { return vld1q_f32(p); }
void guardar_f(float* p, F a) { vst1q_f32(p, a); }
F suma(F a, F b) { return vaddq_f32(a, b); }
F resta(F a, F b) { return vsubq_f32(a, b); }
F producto(F a, F b) { return vmulq_f32(a, b); }
F cociente(F a, F b) { return vdivq_f32(a, b); }
// A NaN gives NaN here, where AVX gives the other operand: the step only takes them
// into range tests, which a NaN then fails, and the lane goes to the scalar step.
F minimo(F a, F b) { return vminq_f32(a, b); }
F maximo(F a, F b) { return vmaxq_f32(a, b); }
template <int P>
F compara(F a, F b) {
    if constexpr (P == eq_oq) return de_u32(vceqq_f32(a, b));
    if constexpr (P == ge_oq) return de_u32(vcgeq_f32(a, b));
    if constexpr (P == gt_oq) return de_u32(vcgtq_f32(a, b));
    if constexpr (P == le_oq) return de_u32(vcleq_f32(a, b));
    if constexpr (P == lt_oq) return de_u32(vcltq_f32(a, b));
    if constexpr (P == neq_uq) return de_u32(vmvnq_u32(vceqq_f32(a, b)));
    if constexpr (P == ngt_uq) return de_u32(vmvnq_u32(vcgtq_f32(a, b)));
}
F absoluto(F a) { return vabsq_f32(a); }
F neg(F a) { return vnegq_f32(a); }
F y(F a, F b) { return de_u32(vandq_u32(u32(a), u32(b))); }
F o(F a, F b) { return de_u32(vorrq_u32(u32(a), u32(b))); }
F y_no(F a, F no_b) { return de_u32(vbicq_u32(u32(a), u32(no_b))); }
F todos() { return de_u32(vdupq_n_u32(~0u)); }
F elegir(F mascara, F si, F no) { return vbslq_f32(u32(mascara), si, no); }
unsigned bits(F mascara) {
    const uint32x4_t peso = {1u, 2u, 4u, 8u};
    return vaddvq_u32(vandq_u32(u32(mascara), peso));
}

// Two double lanes, and the two halves of four float lanes.
D uno(double x) { return vdupq_n_f64(x); }
D cero_d() { return vdupq_n_f64(0.0); }
D suma(D a, D b) { return vaddq_f64(a, b); }
D resta(D a, D b) { return vsubq_f64(a, b); }
D producto(D a, D b) { return vmulq_f64(a, b); }
D suma_producto(D a, D b, D c) { return vfmaq_f64(c, a, b); }
D resta_producto(D c, D a, D b) { return vfmsq_f64(c, a, b); }
template <int P>
D compara(D a, D b) {
    if constexpr (P == eq_oq) return de_u64(vceqq_f64(a, b));
    if constexpr (P == ge_oq) return de_u64(vcgeq_f64(a, b));
    if constexpr (P == gt_oq) return de_u64(vcgtq_f64(a, b));
    if constexpr (P == le_oq) return de_u64(vcleq_f64(a, b));
    if constexpr (P == lt_oq) return de_u64(vcltq_f64(a, b));
    if constexpr (P == neq_uq) return de_u64(veorq_u64(vceqq_f64(a, b), vdupq_n_u64(~std::uint64_t{0})));
    if constexpr (P == ngt_uq) return de_u64(veorq_u64(vcgtq_f64(a, b), vdupq_n_u64(~std::uint64_t{0})));
}
D y(D a, D b) { return de_u64(vandq_u64(u64(a), u64(b))); }
D o(D a, D b) { return de_u64(vorrq_u64(u64(a), u64(b))); }
D absoluto(D a) { return vabsq_f64(a); }
D por_float(D a) { return vcvt_f64_f32(vcvt_f32_f64(a)); }
D baja(F a) { return vcvt_f64_f32(vget_low_f32(a)); }
D alta(F a) { return vcvt_high_f64_f32(a); }
D ensanchar(const float* p) { return vcvt_f64_f32(vld1_f32(p)); }
// Four floats from two halves of doubles, each rounded to float.
F a_float(const D* h) { return vcvt_high_f32_f64(vcvt_f32_f64(h[0]), h[1]); }
// Four float masks from two halves of double masks.
F mascara(const D* h) { return de_u32(vcombine_u32(vmovn_u64(u64(h[0])), vmovn_u64(u64(h[1])))); }
D no_exacto(D producto, D a, D b) {  // a * b rounded to `producto` lost something
    return compara<neq_uq>(vfmaq_f64(vnegq_f64(producto), a, b), cero_d());
}
// Lanes where a and b round to different floats (their bits, so the sign of zero counts).
D floats_distintos(D a, D b) {
    const uint32x2_t fa = vreinterpret_u32_f32(vcvt_f32_f64(a));
    const uint32x2_t fb = vreinterpret_u32_f32(vcvt_f32_f64(b));
    const int32x2_t distintos = vreinterpret_s32_u32(vmvn_u32(vceq_u32(fa, fb)));
    return vreinterpretq_f64_s64(vmovl_s32(distintos));
}
// Lanes where the double v lies exactly on a float midpoint (v in float's normal range).
D en_medio(D v) {
    const uint64x2_t bajos = vandq_u64(u64(v), vdupq_n_u64(static_cast<std::uint64_t>(mascara_caidos)));
    return de_u64(vceqq_u64(bajos, vdupq_n_u64(static_cast<std::uint64_t>(medio_float))));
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

// The iteration counts of four searches: the first value (none taken in yet) and the limit.
struct Vueltas {
    F primero, limite;
};
Vueltas leer_vueltas(const std::int32_t* p) {
    const int32x4_t v = vld1q_s32(p);
    return {de_u32(vceqq_s32(v, vdupq_n_s32(0))), de_u32(vceqq_s32(v, vdupq_n_s32(iteraciones_brent)))};
}
// One more iteration in every lane but those at the limit.
void contar_vuelta(std::int32_t* p, F limite) {
    const int32x4_t v = vld1q_s32(p);
    const int32x4_t no_limite = vreinterpretq_s32_u32(vmvnq_u32(u32(limite)));  // -1 where it counts
    vst1q_s32(p, vsubq_s32(v, no_limite));
}

#include "superposition/brent_carriles_cuerpo.hpp"

}  // namespace

int pasos_brent_neon(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace) {
    return pasos_en_carriles(s, valores, n, desenlace);
}

}  // namespace anillos
