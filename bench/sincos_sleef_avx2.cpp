// SLEEF's sine and cosine of four angles in AVX2 lanes, repeated: the floor of the lane kernel's library calls.
// Built with -mavx2 -mfma alone, with no inline code shared with other files.
#include <immintrin.h>
#include <sleef.h>

double sincos_sleef_avx2_repetido(int veces) {
    __m256d x = _mm256_set_pd(0.4, 0.3, 0.2, 0.1);
    __m256d suma = _mm256_setzero_pd();
    const __m256d paso = _mm256_set1_pd(1e-4);
    for (int k = 0; k < veces; ++k) {
        const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(x);
        suma = _mm256_add_pd(suma, _mm256_add_pd(r.x, r.y));
        x = _mm256_add_pd(x, paso);
    }
    alignas(32) double s[4];
    _mm256_store_pd(s, suma);
    return s[0] + s[1] + s[2] + s[3];
}
