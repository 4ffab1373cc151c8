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
#include "state/precision.hpp"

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

// The objective as it was before the square root replaced pow: squares and roots through
// std::pow, kept here only to measure the difference in one run.
float norma_con_pow(const float* A, const float* B) {
    float total = 0.0f;
    for (int i = 0; i < N; ++i) {
        float suma_atomo = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const extendido diferencia = static_cast<extendido>(A[3 * i + j]) - static_cast<extendido>(B[3 * i + j]);
            const double cuadrado = std::pow(static_cast<double>(diferencia), 2.0);
            suma_atomo = static_cast<extendido>(suma_atomo) + static_cast<extendido>(cuadrado);
        }
        const double distancia = std::pow(static_cast<double>(suma_atomo), 0.5);
        total = static_cast<extendido>(total) + static_cast<extendido>(distancia);
    }
    return static_cast<float>(static_cast<extendido>(total) / static_cast<extendido>(N));
}

void BM_d_gamma_con_pow(benchmark::State& estado) {
    Preparacion& p = preparacion();
    p_If1 = p.primero.data();
    cambio(0, 0, 0, 0, p.segundo.data(), If2cond);
    float gamma = 0.1f;
    for (auto _ : estado) {
        giro(If2cond, gamma, If2cond_gamma);
        benchmark::DoNotOptimize(norma_con_pow(p_If1, If2cond_gamma));
        gamma += 0.001f;
    }
}
BENCHMARK(BM_d_gamma_con_pow);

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

// The calls one evaluation for N = 6 must make: a cosine and a sine (one sincos), 18
// squares and 6 square roots, on values that change every time.
void BM_suelo_biblioteca_matematica(benchmark::State& estado) {
    double x = 0.1;
    for (auto _ : estado) {
        double acumulado = std::cos(x) + std::sin(x);
        for (int a = 0; a < 6; ++a) {
            double s = 0.0;
            for (int q = 0; q < 3; ++q) {
                const double d = x - 0.01 * (3 * a + q);
                s += d * d;
            }
            acumulado += std::sqrt(s);
        }
        benchmark::DoNotOptimize(acumulado);
        x += 1e-4;
    }
}
BENCHMARK(BM_suelo_biblioteca_matematica);

// The same floor with the squares and roots through pow, as the objective had it before.
void BM_suelo_con_pow(benchmark::State& estado) {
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
BENCHMARK(BM_suelo_con_pow);

}  // namespace

BENCHMARK_MAIN();
