// The floor of one objective evaluation: the lane kernel's arithmetic in plain double, with
// fused products and none of the roundings to float or the checks that make it exact.
// Same column layout as the kernels (objetivo_carriles.hpp); built with -mavx2 -mfma alone.
#include <immintrin.h>
#include <sleef.h>

#include <cstddef>

void objetivo_suelo_avx2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                         float* valores, int n, int atomos) {
    const std::size_t k = static_cast<std::size_t>(columnas);
    for (int c0 = 0; c0 < n; c0 += 4) {
        const Sleef___m256d_2 sc = Sleef_sincosd4_u10avx2(_mm256_cvtps_pd(_mm_loadu_ps(angulos + c0)));
        const __m256d s = sc.x, c = sc.y;
        __m256d total = _mm256_setzero_pd();
        for (int a = 0; a < atomos; ++a) {
            const double* fila = candidatos + 3 * static_cast<std::size_t>(a) * k + c0;
            const __m256d x = _mm256_loadu_pd(fila), y = _mm256_loadu_pd(fila + k), z = _mm256_loadu_pd(fila + 2 * k);
            const __m256d d0 = _mm256_sub_pd(_mm256_set1_pd(primero[3 * a]), _mm256_fmadd_pd(x, c, _mm256_mul_pd(y, s)));
            const __m256d d1 =
                _mm256_sub_pd(_mm256_set1_pd(primero[3 * a + 1]), _mm256_fmsub_pd(y, c, _mm256_mul_pd(x, s)));
            const __m256d d2 = _mm256_sub_pd(_mm256_set1_pd(primero[3 * a + 2]), z);
            const __m256d q = _mm256_fmadd_pd(d2, d2, _mm256_fmadd_pd(d1, d1, _mm256_mul_pd(d0, d0)));
            total = _mm256_add_pd(total, _mm256_sqrt_pd(q));
        }
        _mm_storeu_ps(valores + c0, _mm256_cvtpd_ps(_mm256_div_pd(total, _mm256_set1_pd(atomos))));
    }
}
