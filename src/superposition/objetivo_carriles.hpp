// The objective of many angle searches at once, in SIMD lanes, equal bit for bit to d_gamma.
//
// Search c holds its candidate block in column c of `candidatos`: coordinate q of atom a
// at candidatos[(3*a + q) * columnas + c], widened exactly to double. `primero` is the
// first ring of the pair, widened the same way. For each column c < n the kernel leaves in
// valores[c] the mean deviation of candidate c turned by angulos[c], as d_gamma computes
// it, or sets dudosos[c] to 1 when it cannot vouch for that value: a result lay too close
// to a single-precision rounding boundary, or an input lay outside the range where its
// error bounds hold. The caller then computes that value on the scalar path.
//
// The scalar path rounds extended-precision results to float; the kernels compute them in
// double, which is exact for the products and the square root and within a few units of
// the last place of double for the sums, the quotient, the sine and the cosine (SLEEF,
// 1 ulp). A float rounding decided from a double at least `ventana_medio_ulps` double ulps
// away from the nearest float midpoint is the one the scalar path makes (margenes_carriles.hpp).
//
// n is a multiple of the lane width (8 for AVX-512, 4 for AVX2, 2 for SSE2), and columnas >= n.
#pragma once

#include <cstdint>

#include "superposition/margenes_carriles.hpp"

namespace anillos {

using ObjetivoCarriles = void (*)(const double* primero, const double* candidatos, int columnas,
                                  const float* angulos, float* valores, unsigned char* dudosos, int n, int atomos);

void objetivo_carriles_sse2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                            float* valores, unsigned char* dudosos, int n, int atomos);

// Only on a processor with AVX2 and FMA.
void objetivo_carriles_avx2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                            float* valores, unsigned char* dudosos, int n, int atomos);

// Only on a processor with AVX-512F (and AVX2 and FMA).
void objetivo_carriles_avx512(const double* primero, const double* candidatos, int columnas, const float* angulos,
                              float* valores, unsigned char* dudosos, int n, int atomos);

// The same kernels without their quick pass: the exact kernel alone, for tests and benchmarks.
void objetivo_carriles_avx2_exacto(const double* primero, const double* candidatos, int columnas, const float* angulos,
                                   float* valores, unsigned char* dudosos, int n, int atomos);
void objetivo_carriles_avx512_exacto(const double* primero, const double* candidatos, int columnas,
                                     const float* angulos, float* valores, unsigned char* dudosos, int n, int atomos);

// How many lane groups this thread's AVX2 and AVX-512 kernels have computed, and how many of
// them their quick pass handed to the exact kernel (read by the benchmarks).
struct CuentaFiltro {
    std::int64_t grupos;
    std::int64_t rehechos;
};
extern thread_local constinit CuentaFiltro cuenta_filtro_del_hilo;
inline CuentaFiltro cuenta_filtro() { return cuenta_filtro_del_hilo; }

// A block with a nonzero coordinate outside [coordenada_minima, coordenada_maxima]
// (margenes_carriles.hpp) goes to the scalar path as a whole.

}  // namespace anillos
