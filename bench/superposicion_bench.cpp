// Cost of the superposition search: one objective evaluation, one angle search, one pair,
// and the floor set by the library calls that one evaluation cannot avoid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "superposition/matrices.hpp"
#include "state/estado.hpp"
#include "superposition/brent.hpp"
#include "superposition/cambio.hpp"
#include "superposition/distancia_d.hpp"
#include "superposition/giro.hpp"

namespace {

// Two normalised-looking puckered six-rings and the search blocks, for N = 6.
struct Preparacion {
    std::vector<float> primero, segundo;
    Preparacion() {
        N = 6;
        max = 1;
        size_s = 6;
        reservar_estado(1);
        construir_matrices();
        std::mt19937 azar(11);
        std::uniform_real_distribution<float> u(-0.15f, 0.15f);
        for (std::vector<float>* anillo : {&primero, &segundo})
            for (int a = 0; a < 6; ++a) {
                const double t = a * 3.14159265358979 / 3;
                anillo->push_back(static_cast<float>(std::sin(t)) + u(azar));
                anillo->push_back(static_cast<float>(std::cos(t)) + u(azar));
                anillo->push_back(0.3f * (a % 2 == 0 ? 1 : -1) + u(azar));
            }
    }
    void usar_inicios(int cuantos) {
        for (int s = 0; s < cuantos; ++s) S[s] = s + 1;
        size_s = cuantos;
    }
};

Preparacion& preparacion() {
    static Preparacion p;
    return p;
}

void BM_d_gamma(benchmark::State& estado) {
    Preparacion& p = preparacion();
    p_If1 = p.primero.data();
    cambio(0, 0, 0, 0, p.segundo.data(), If2cond);
    float gamma = 0.1f;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(d_gamma(gamma));
        gamma += 0.001f;
    }
}
BENCHMARK(BM_d_gamma);

void BM_busqueda_angulo(benchmark::State& estado) {
    Preparacion& p = preparacion();
    p_If1 = p.primero.data();
    cambio(2, 1, 0, 1, p.segundo.data(), If2cond);
    float angulo = 0.0f;
    for (auto _ : estado) benchmark::DoNotOptimize(brent(-0.0001f, 2.4f, 6.2833f, d_gamma, 1e-6f, &angulo));
}
BENCHMARK(BM_busqueda_angulo);

void BM_par(benchmark::State& estado) {
    Preparacion& p = preparacion();
    p.usar_inicios(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(distancia_d(p.primero.data(), p.segundo.data()));
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()));
}
BENCHMARK(BM_par)->Arg(1)->Arg(6);

// The calls one evaluation for N = 6 must make: a cosine and a sine, 18 squares and 6
// square roots through the power function, on values that change every time.
void BM_suelo_biblioteca_matematica(benchmark::State& estado) {
    double x = 0.1;
    for (auto _ : estado) {
        double acumulado = std::cos(x) + std::sin(x);
        for (int a = 0; a < 6; ++a) {
            double s = 0.0;
            for (int q = 0; q < 3; ++q) s += std::pow(x - 0.01 * (3 * a + q), 2.0);
            acumulado += std::pow(s, 0.5);
        }
        benchmark::DoNotOptimize(acumulado);
        x += 1e-4;
    }
}
BENCHMARK(BM_suelo_biblioteca_matematica);

}  // namespace

BENCHMARK_MAIN();
