// Cost of one extended operation: the x87 unit's `long double` (x86-64 only) against the
// software arithmetic that other processors use, on float operands as the code meets them,
// each result rounded to float where it is stored. 1024 independent operations a pass.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "state/extendido_programado.hpp"
#include "state/precision.hpp"

using namespace anillos;

namespace {

constexpr int cuantos = 1024;

struct Operandos {
    std::vector<float> a, b, r;
    Operandos() : r(cuantos) {
        std::mt19937 azar(5);
        std::uniform_real_distribution<float> u(0.01f, 10.0f);
        for (int i = 0; i < cuantos; ++i) a.push_back(u(azar)), b.push_back(u(azar));
    }
};

template <class E, class Op>
void medir(benchmark::State& estado, Op op) {
    Operandos o;
    for (auto _ : estado) {
        for (int i = 0; i < cuantos; ++i)
            o.r[i] = static_cast<float>(op(static_cast<E>(o.a[i]), static_cast<E>(o.b[i])));
        benchmark::DoNotOptimize(o.r.data());
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * cuantos);
}

// One running sum of products, as multYXZ and norma form theirs: each term rounded to float.
template <class E>
void BM_suma_de_productos(benchmark::State& estado) {
    Operandos o;
    for (auto _ : estado) {
        float suma = 0.0f;
        for (int i = 0; i < cuantos; ++i) suma = static_cast<E>(suma) + static_cast<E>(o.a[i]) * static_cast<E>(o.b[i]);
        benchmark::DoNotOptimize(suma);
    }
    estado.SetItemsProcessed(estado.iterations() * cuantos);
}

#define ANILLOS_OPERACION(nombre, expr)                                   \
    template <class E>                                                    \
    void BM_##nombre(benchmark::State& estado) {                          \
        medir<E>(estado, [](E x, [[maybe_unused]] E y) { return expr; }); \
    }
ANILLOS_OPERACION(suma, x + y)
ANILLOS_OPERACION(resta, x - y)
ANILLOS_OPERACION(producto, x* y)
ANILLOS_OPERACION(cociente, x / y)
ANILLOS_OPERACION(raiz, raiz_cuadrada(x))
#undef ANILLOS_OPERACION

}  // namespace

BENCHMARK(BM_suma<ExtendidoProgramado>);
BENCHMARK(BM_resta<ExtendidoProgramado>);
BENCHMARK(BM_producto<ExtendidoProgramado>);
BENCHMARK(BM_cociente<ExtendidoProgramado>);
BENCHMARK(BM_raiz<ExtendidoProgramado>);
BENCHMARK(BM_suma_de_productos<ExtendidoProgramado>);
#if ANILLOS_EXTENDIDO_X87
BENCHMARK(BM_suma<long double>);
BENCHMARK(BM_resta<long double>);
BENCHMARK(BM_producto<long double>);
BENCHMARK(BM_cociente<long double>);
BENCHMARK(BM_raiz<long double>);
BENCHMARK(BM_suma_de_productos<long double>);
#endif

BENCHMARK_MAIN();
