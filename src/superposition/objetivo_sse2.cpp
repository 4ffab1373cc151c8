// The objective in two double lanes: SSE2 on x86-64 and Advanced SIMD (NEON) on 64-bit ARM,
// which every processor of either family has, written once in GCC's vector extensions.
#include <sleef.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

using Doble2 = double __attribute__((vector_size(16)));
using U = std::uint64_t __attribute__((vector_size(16)));
using I = std::int64_t __attribute__((vector_size(16)));
using F = float __attribute__((vector_size(8)));

struct V {
    static constexpr int ancho = 2;
    static constexpr int grupos = 8;  // lane groups in flight (objetivo_carriles_cuerpo.hpp)
    using D = Doble2;
    using Vigia = I;
    using Mascara = I;

    static D cargar(const double* p) {
        D v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static D uno(double x) { return D{x, x}; }
    static D add(D a, D b) { return a + b; }
    static D sub(D a, D b) { return a - b; }
    static D mul(D a, D b) { return a * b; }
    static D div(D a, D b) { return a / b; }
    static D sqrt(D a) { return D{__builtin_sqrt(a[0]), __builtin_sqrt(a[1])}; }
    // The instructions' own minimum and maximum: the second operand unless the first is
    // less (greater), so that not-a-number goes where SSE2 puts it.
    static D min(D a, D b) { return a < b ? a : b; }
    static D max(D a, D b) { return a > b ? a : b; }
    static D angulos(const float* p) { return D{p[0], p[1]}; }
    static void seno_coseno(D g, D* s, D* c) {
#if defined(__x86_64__)
        const Sleef___m128d_2 r = Sleef_sincosd2_u10sse2(reinterpret_cast<__m128d>(g));
#else
        const Sleef_float64x2_t_2 r = Sleef_sincosd2_u10advsimd(reinterpret_cast<float64x2_t>(g));
#endif
        *s = reinterpret_cast<D>(r.x);
        *c = reinterpret_cast<D>(r.y);
    }
    static D a_float(D v) { return __builtin_convertvector(__builtin_convertvector(v, F), D); }
    static void guardar(float* p, D v) {
        const F f = __builtin_convertvector(v, F);
        std::memcpy(p, &f, sizeof f);
    }

    // The low bits that rounding to float drops, less the start of the window, compared
    // unsigned with its width: in the window exactly when it lies at most anchura_vigia
    // above inicio_vigia.
    static Vigia vigia_inicial() { return I{0, 0}; }
    static I cerca(D v) {
        const U w = (reinterpret_cast<U>(v) & static_cast<std::uint64_t>(mascara_caidos)) -
                    static_cast<std::uint64_t>(inicio_vigia);
        return w < static_cast<std::uint64_t>(anchura_vigia) + 1;
    }
    static Vigia vigilar(Vigia vigia, D v) { return vigia | cerca(v); }
    static Vigia vigilar(Vigia vigia, D v, Mascara exento) { return vigia | (cerca(v) & ~exento); }
    // At most cifras_cuadrado_exacto significant bits: the low bits past them are zero.
    static Mascara pocas_cifras(D d) {
        return (reinterpret_cast<U>(d) & static_cast<std::uint64_t>(mascara_cuadrado_exacto)) == 0;
    }
    // s = a + b, both not negative, held exactly: s less the larger is the smaller.
    static Mascara suma_exacta(D s, D a, D b) { return (s - max(a, b)) == min(a, b); }
    static Mascara y(Mascara a, Mascara b) { return a & b; }

    static void marcar(Vigia vigia, D menor_suma, D c, D s, unsigned char* dudosos) {
        const U sin_signo = U{0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF};
        const D abs_c = reinterpret_cast<D>(reinterpret_cast<U>(c) & sin_signo);
        const D abs_s = reinterpret_cast<D>(reinterpret_cast<U>(s) & sin_signo);
        const D minimo = uno(coordenada_minima);
        // Written so that not-a-number is always outside.
        const I fuera =
            ~(abs_c >= minimo) | ((abs_s < minimo) & (s != uno(0.0))) | ~(menor_suma >= uno(suma_minima_carriles));
        for (int l = 0; l < ancho; ++l) dudosos[l] = static_cast<unsigned char>(vigia[l] != 0 || fuera[l] != 0);
    }
};

#include "superposition/objetivo_carriles_cuerpo.hpp"

}  // namespace

void objetivo_carriles_sse2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                            float* valores, unsigned char* dudosos, int n, int atomos) {
    evaluar_columnas<V, false>(primero, candidatos, columnas, angulos, valores, dudosos, n, atomos);
}

}  // namespace anillos
