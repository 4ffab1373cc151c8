// The floor of one objective evaluation in eight double lanes: as objetivo_suelo_avx2.cpp,
// built with -mavx512f alone, for the processors that have it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12's unmasked AVX-512 intrinsics
#include <immintrin.h>
#include <sleef.h>

#include <cstddef>

// Takes the columns eight at a time, turns each candidate atom about the z axis by its own
// column's angle, and stores the mean distance to the matching atoms of primero.
void objetivo_suelo_avx512(const double* primero, const double* candidatos, int columnas, const float* angulos,
                           float* valores, int n, int atomos) {
    const std::size_t k = static_cast<std::size_t>(columnas);
    // Groups are loaded and stored whole, so the arrays must reach n rounded up to a multiple of
    // 8: n = 44 touches columns 0 to 47.
    for (int c0 = 0; c0 < n; c0 += 8) {
        const Sleef___m512d_2 sc = Sleef_sincosd8_u10avx512f(_mm512_cvtps_pd(_mm256_loadu_ps(angulos + c0)));
        const __m512d s = sc.x, c = sc.y;
        __m512d total = _mm512_setzero_pd();
        for (int a = 0; a < atomos; ++a) {
            // Each coordinate of an atom is a row of k columns: with k = 48, a = 1, c0 = 8, x
            // starts at 152, y at 200, z at 248.
            const double* fila = candidatos + 3 * static_cast<std::size_t>(a) * k + c0;
            const __m512d x = _mm512_loadu_pd(fila), y = _mm512_loadu_pd(fila + k), z = _mm512_loadu_pd(fila + 2 * k);
            const __m512d d0 = _mm512_sub_pd(_mm512_set1_pd(primero[3 * a]), _mm512_fmadd_pd(x, c, _mm512_mul_pd(y, s)));
            const __m512d d1 =
                _mm512_sub_pd(_mm512_set1_pd(primero[3 * a + 1]), _mm512_fmsub_pd(y, c, _mm512_mul_pd(x, s)));
            // The turn leaves z unchanged, so no sine or cosine enters here.
            const __m512d d2 = _mm512_sub_pd(_mm512_set1_pd(primero[3 * a + 2]), z);
            const __m512d q = _mm512_fmadd_pd(d2, d2, _mm512_fmadd_pd(d1, d1, _mm512_mul_pd(d0, d0)));
            total = _mm512_add_pd(total, _mm512_sqrt_pd(q));
        }
        // Values narrow to float only here, after summing in double.
        _mm256_storeu_ps(valores + c0, _mm512_cvtpd_ps(_mm512_div_pd(total, _mm512_set1_pd(atomos))));
    }
}
