// Where the processor family has no AVX2 (64-bit ARM): the four- and eight-lane entry points, which
// carriles_en_uso() never chooses there, do their work in two lanes and in the Advanced SIMD
// Brent lanes (the scalar Brent step elsewhere), so that the callers that name them need no
// case of their own.
#include "superposition/brent_carriles.hpp"
#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

#if defined(__aarch64__)
constexpr auto pasos_brent_del_procesador = pasos_brent_neon;
#else
constexpr auto pasos_brent_del_procesador = pasos_brent_escalar;
#endif

}  // namespace

void objetivo_carriles_avx2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                            float* valores, unsigned char* dudosos, int n, int atomos) {
    objetivo_carriles_sse2(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

void objetivo_carriles_avx512(const double* primero, const double* candidatos, int columnas, const float* angulos,
                              float* valores, unsigned char* dudosos, int n, int atomos) {
    objetivo_carriles_sse2(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

void objetivo_carriles_avx2_exacto(const double* primero, const double* candidatos, int columnas, const float* angulos,
                                   float* valores, unsigned char* dudosos, int n, int atomos) {
    objetivo_carriles_sse2(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

void objetivo_carriles_avx512_exacto(const double* primero, const double* candidatos, int columnas,
                                     const float* angulos, float* valores, unsigned char* dudosos, int n, int atomos) {
    objetivo_carriles_sse2(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

int pasos_brent_avx2(ColumnasBrent s, const float* valores, int n, unsigned char* paso) {
    return pasos_brent_del_procesador(s, valores, n, paso);
}

int pasos_brent_avx512(ColumnasBrent s, const float* valores, int n, unsigned char* paso) {
    return pasos_brent_del_procesador(s, valores, n, paso);
}

}  // namespace anillos
