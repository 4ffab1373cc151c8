// Cost of the superposition search: one objective evaluation, one angle search, the Brent
// lane steps alone, one pair on the scalar path and in lockstep lanes, and the floor set by
// the library calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/calculo_par.hpp"
#include "state/estado.hpp"
#include "superposition/brent.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/brent_reanudable.hpp"
#include "superposition/busqueda_angulo.hpp"
#include "superposition/busqueda_conjunta.hpp"
#include "superposition/busqueda_escalar.hpp"
#include "superposition/cambio.hpp"
#include "superposition/carriles.hpp"
#include "superposition/giro.hpp"
#include "state/precision.hpp"
#include "superposition/objetivo_carriles.hpp"

using namespace anillos;

// In sincos_sleef_avx2.cpp: `veces` calls of SLEEF's sincos on four angles.
double sincos_sleef_avx2_repetido(int veces);
// In objetivo_suelo_avx2.cpp: the kernel's arithmetic in plain double, the floor of one evaluation.
void objetivo_suelo_avx2(const double* primero, const double* candidatos, int columnas, const float* angulos,
                         float* valores, int n, int atomos);
// In objetivo_suelo_avx512.cpp: the same in eight lanes.
void objetivo_suelo_avx512(const double* primero, const double* candidatos, int columnas, const float* angulos,
                           float* valores, int n, int atomos);

namespace {

// Two normalised-looking puckered six-rings and the search blocks, for N = 6.
struct Preparacion {
    std::vector<float> primero, segundo;
    Preparacion() {
        const int inicios[6] = {1, 2, 3, 4, 5, 6};
        preparar_estado(6, 1, inicios, 6, 1);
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
    for (auto _ : estado) benchmark::DoNotOptimize(brent(angulo_abajo, angulo_inicio, angulo_arriba, d_gamma, tolerancia_angulo, &angulo));
}
BENCHMARK(BM_busqueda_angulo);

// cos(t) to about 1e-9 from a short series after the reduction to [-pi, pi]: cheap enough
// that the objective of the Brent benchmark costs little besides the steps.
double coseno_aproximado(double t) {
    constexpr double pi = 3.141592653589793;
    t -= 2.0 * pi * std::floor(t / (2.0 * pi));
    const double c = t - pi, c2 = c * c;  // cos t = -cos(t - pi)
    double serie = -1.0 / 3628800.0 + c2 / 479001600.0;
    for (const double k : {1.0 / 40320.0, -1.0 / 720.0, 1.0 / 24.0, -0.5, 1.0}) serie = k + c2 * serie;
    return -serie;
}

// The Brent lane steps alone: `columnas` searches of a ring-like objective (periodic, values
// near 1) stepped together, each started anew in its column when it ends, as the lockstep
// search does; ns_por_paso is the time of the step call per search stepped (the objective
// and the scalar steps it leaves are not timed).
void BM_pasos_brent(benchmark::State& estado) {
    const int columnas = static_cast<int>(estado.range(0));
    const bool dieciseis = estado.range(1) == 16;
    if (carriles_del_procesador() < (dieciseis ? Carriles::avx512 : Carriles::avx2)) {
        estado.SkipWithError("este procesador no tiene esos carriles");
        return;
    }
    const auto pasos = dieciseis ? pasos_brent_avx512 : pasos_brent_avx2;
    const std::size_t fila = static_cast<std::size_t>((columnas + 15) / 16 * 16);
    std::vector<float> filas(filas_brent * fila), valores(fila), fase(fila);
    std::vector<std::int32_t> iteracion(fila);
    std::vector<unsigned char> desenlace(fila);
    const ColumnasBrent s{filas.data(), fila, iteracion.data(), tolerancia_angulo};
    std::mt19937 azar(5);
    std::uniform_real_distribution<float> al_azar(1.0f, 7.0f);
    BusquedaBrent nueva;
    iniciar_brent(&nueva, angulo_abajo, angulo_inicio, angulo_arriba, tolerancia_angulo);
    for (std::size_t p = 0; p < fila; ++p) guardar_columna_brent(s, p, nueva), fase[p] = al_azar(azar);
    double ns = 0.0;
    for (auto _ : estado) {
        for (std::size_t p = 0; p < fila; ++p) {
            const double x = filas[fila_u * fila + p];
            valores[p] = static_cast<float>(1.0 + 0.3 * coseno_aproximado(3.0 * x + fase[p]) + 0.1 * coseno_aproximado(x));
        }
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pasos(s, valores.data(), columnas, desenlace.data()));
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        for (std::size_t p = 0; p < static_cast<std::size_t>(columnas); ++p) {
            if (desenlace[p] == paso_dudoso) {
                BusquedaBrent b = columna_brent(s, p);
                desenlace[p] = plantear_brent(&b) ? paso_sigue : paso_termina;
                guardar_columna_brent(s, p, b);
            }
            if (desenlace[p] != paso_sigue) guardar_columna_brent(s, p, nueva), fase[p] = al_azar(azar);
        }
    }
    estado.counters["ns_por_paso"] = ns / (static_cast<double>(estado.iterations()) * columnas);
}
BENCHMARK(BM_pasos_brent)->ArgNames({"columnas", "carriles"})->Args({128, 16})->Args({128, 8});

// The searches of one pair at six starts as the kernels see them: 48 columns.
struct Columnas48 {
    static constexpr int columnas = 48;
    std::vector<double> primero, candidatos;
    std::vector<float> angulos, valores;
    std::vector<unsigned char> dudosos;
    Columnas48()
        : primero(preparacion().primero.begin(), preparacion().primero.end()),
          candidatos(18 * columnas),
          angulos(columnas),
          valores(columnas),
          dudosos(columnas) {
        for (int c = 0; c < columnas; ++c) {
            cambio(c / 8, (c >> 2) & 1, (c >> 1) & 1, c & 1, preparacion().segundo.data(), If2cond);
            for (int e = 0; e < 18; ++e) candidatos[static_cast<std::size_t>(e * columnas + c)] = If2cond[e];
            angulos[static_cast<std::size_t>(c)] = 0.13f * static_cast<float>(c);
        }
    }
    // The floor kernel of the widest lanes this processor has (AVX-512 or AVX2).
    void suelo() {
        if (carriles_del_procesador() >= Carriles::avx512)
            objetivo_suelo_avx512(primero.data(), candidatos.data(), columnas, angulos.data(), valores.data(), columnas, 6);
        else
            objetivo_suelo_avx2(primero.data(), candidatos.data(), columnas, angulos.data(), valores.data(), columnas, 6);
        benchmark::DoNotOptimize(valores.data());
        for (float& a : angulos) a += 1e-4f;
    }
};

// ns per evaluation of the floor kernel, the best of a few short rounds, measured where it
// is called so that a benchmark can report its own ratio to it under the same load.
double ns_suelo_por_evaluacion() {
    Columnas48 k;
    double mejor = 1e30;
    for (int ronda = 0; ronda < 5; ++ronda) {
        constexpr int veces = 2000;
        const auto t0 = std::chrono::steady_clock::now();
        for (int v = 0; v < veces; ++v) k.suelo();
        const std::chrono::duration<double, std::nano> t = std::chrono::steady_clock::now() - t0;
        mejor = std::min(mejor, t.count() / (veces * Columnas48::columnas));
    }
    return mejor;
}

// One pair at 1 and 6 start positions, one core: the scalar path, then the lockstep
// searches in SSE2 and (where the processor has them) AVX2 and AVX-512 lanes. items/s are pairs per second.
void BM_par_escalar(benchmark::State& estado) {
    Preparacion& p = preparacion();
    p.usar_inicios(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(distancia_d_escalar(p.primero.data(), p.segundo.data()));
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()));
}
BENCHMARK(BM_par_escalar)->Arg(1)->Arg(6);

// The lanes of a benchmark's argument (2, 4 or 8), put in use; false (the benchmark skipped)
// when this processor does not have them.
bool usar_carriles_de(benchmark::State& estado, long ancho) {
    const Carriles carriles = ancho == 8 ? Carriles::avx512 : ancho == 4 ? Carriles::avx2 : Carriles::sse2;
    usar_carriles(carriles);
    if (carriles_en_uso() == carriles) return true;
    estado.SkipWithError("este procesador no tiene esos carriles");
    return false;
}

// Runs `pares_por_vuelta` pairs a loop through `vuelta` and reports, besides items/s (pairs
// per second): objective values per pair and those recomputed on the x87 path, the Brent
// lane steps left to the scalar step per pair, ns per objective value, the shares sent to
// the scalar path (of the values and of the Brent lanes' steps), the share of lane groups
// the kernel's quick pass handed to its exact kernel, and the time per value over the floor
// kernel's, measured in the same run.
template <class Vuelta>
void medir_carriles(benchmark::State& estado, int pares_por_vuelta, Vuelta vuelta) {
    const CuentaCarriles al_principio = cuenta_carriles();
    const CuentaFiltro filtro_al_principio = cuenta_filtro();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : estado) vuelta();
    const std::chrono::duration<double, std::nano> t = std::chrono::steady_clock::now() - t0;
    const CuentaCarriles al_final = cuenta_carriles();
    const CuentaFiltro filtro_al_final = cuenta_filtro();
    const double pares = static_cast<double>(pares_por_vuelta) * static_cast<double>(estado.iterations());
    estado.SetItemsProcessed(static_cast<std::int64_t>(pares));
    const double evaluaciones = static_cast<double>(al_final.evaluaciones - al_principio.evaluaciones);
    const double recalculadas = static_cast<double>(al_final.recalculadas - al_principio.recalculadas);
    const double pasos = static_cast<double>(al_final.pasos - al_principio.pasos);
    const double pasos_escalares = static_cast<double>(al_final.pasos_escalares - al_principio.pasos_escalares);
    estado.counters["evaluaciones"] = evaluaciones / pares;
    estado.counters["recalculadas"] = recalculadas / pares;
    estado.counters["pasos_escalares"] = pasos_escalares / pares;
    estado.counters["ns_por_evaluacion"] =
        benchmark::Counter(evaluaciones, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    estado.counters["parte_recalculada"] = recalculadas / evaluaciones;
    if (pasos > 0) estado.counters["parte_pasos_escalares"] = pasos_escalares / pasos;
    const double grupos = static_cast<double>(filtro_al_final.grupos - filtro_al_principio.grupos);
    if (grupos > 0)
        estado.counters["parte_rehecha"] =
            static_cast<double>(filtro_al_final.rehechos - filtro_al_principio.rehechos) / grupos;
    if (carriles_del_procesador() >= Carriles::avx2)
        estado.counters["veces_el_suelo"] = t.count() / evaluaciones / ns_suelo_por_evaluacion();
}

void BM_par_carriles(benchmark::State& estado) {
    Preparacion& p = preparacion();
    p.usar_inicios(static_cast<int>(estado.range(0)));
    const Carriles antes = carriles_en_uso();
    if (usar_carriles_de(estado, estado.range(1)))
        medir_carriles(estado, 1, [&] { benchmark::DoNotOptimize(distancia_d_conjunta(p.primero.data(), p.segundo.data())); });
    usar_carriles(antes);
}
BENCHMARK(BM_par_carriles)->ArgNames({"inicios", "carriles"})->Args({1, 2})->Args({6, 2})->Args({1, 4})->Args({6, 4})->Args({1, 8})->Args({6, 8});

// `pares` pairs of one row at once (distancias_d_conjuntas): the first ring against the
// second and rings near it.
void medir_fila(benchmark::State& estado, int pares) {
    Preparacion& p = preparacion();
    p.usar_inicios(static_cast<int>(estado.range(0)));
    std::vector<std::vector<float>> anillos(static_cast<std::size_t>(pares), p.segundo);
    std::mt19937 azar(8);
    std::uniform_real_distribution<float> u(-0.05f, 0.05f);
    std::vector<const float*> segundos;
    for (std::vector<float>& a : anillos) {
        for (float& x : a) x += u(azar);
        segundos.push_back(a.data());
    }
    const Carriles antes = carriles_en_uso();
    if (usar_carriles_de(estado, estado.range(1)))
        medir_carriles(estado, pares, [&] {
            distancias_d_conjuntas(
                p.primero.data(), segundos.data(), pares, [](void*, int, int) { benchmark::DoNotOptimize(dmin); }, nullptr);
        });
    usar_carriles(antes);
}

// Eight pairs of one row at once.
void BM_fila_carriles(benchmark::State& estado) { medir_fila(estado, 8); }
BENCHMARK(BM_fila_carriles)->ArgNames({"inicios", "carriles"})->Args({1, 4})->Args({6, 4})->Args({1, 8})->Args({6, 8});

// A whole batch of the engines (pares_juntos pairs of one row), as they compute them.
void BM_lote_carriles(benchmark::State& estado) { medir_fila(estado, pares_juntos); }
BENCHMARK(BM_lote_carriles)->ArgNames({"inicios", "carriles"})->Args({1, 4})->Args({6, 4})->Args({1, 8})->Args({6, 8});

// The lane kernel alone: 48 objective values (the searches of one pair at six starts) per
// call; items/s are objective values per second; veces_el_suelo is the kernel's time per
// value over the floor kernel's, measured in the same run.
void BM_objetivo_carriles(benchmark::State& estado) {
    const Carriles carriles = estado.range(0) == 8   ? Carriles::avx512
                              : estado.range(0) == 4 ? Carriles::avx2
                                                     : Carriles::sse2;
    if (carriles_del_procesador() < carriles) {
        estado.SkipWithError("este procesador no tiene esos carriles");
        return;
    }
    Columnas48 k;
    const ObjetivoCarriles kernel = carriles == Carriles::avx512 ? objetivo_carriles_avx512
                                    : carriles == Carriles::avx2 ? objetivo_carriles_avx2
                                                                 : objetivo_carriles_sse2;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : estado) {
        kernel(k.primero.data(), k.candidatos.data(), k.columnas, k.angulos.data(), k.valores.data(), k.dudosos.data(),
               k.columnas, 6);
        benchmark::DoNotOptimize(k.valores.data());
        for (float& a : k.angulos) a += 1e-4f;
    }
    const std::chrono::duration<double, std::nano> t = std::chrono::steady_clock::now() - t0;
    const double evaluaciones = static_cast<double>(estado.iterations()) * k.columnas;
    estado.SetItemsProcessed(static_cast<std::int64_t>(evaluaciones));
    if (carriles_del_procesador() >= Carriles::avx2)
        estado.counters["veces_el_suelo"] = t.count() / evaluaciones / ns_suelo_por_evaluacion();
}
BENCHMARK(BM_objetivo_carriles)->ArgName("carriles")->Arg(2)->Arg(4)->Arg(8);

// The same without the quick pass: the exact kernel alone.
void BM_objetivo_exacto(benchmark::State& estado) {
    const bool avx512 = estado.range(0) == 8;
    if (carriles_del_procesador() < (avx512 ? Carriles::avx512 : Carriles::avx2)) {
        estado.SkipWithError("este procesador no tiene esos carriles");
        return;
    }
    Columnas48 k;
    const ObjetivoCarriles kernel = avx512 ? objetivo_carriles_avx512_exacto : objetivo_carriles_avx2_exacto;
    for (auto _ : estado) {
        kernel(k.primero.data(), k.candidatos.data(), k.columnas, k.angulos.data(), k.valores.data(), k.dudosos.data(),
               k.columnas, 6);
        benchmark::DoNotOptimize(k.valores.data());
        for (float& a : k.angulos) a += 1e-4f;
    }
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()) * k.columnas);
}
BENCHMARK(BM_objetivo_exacto)->ArgName("carriles")->Arg(4)->Arg(8);

// The floor kernel itself (AVX-512 where the processor has it, else AVX2 with FMA): items/s
// are objective values per second.
void BM_suelo_objetivo(benchmark::State& estado) {
    if (carriles_del_procesador() < Carriles::avx2) {
        estado.SkipWithError("este procesador no tiene AVX2 y FMA");
        return;
    }
    Columnas48 k;
    for (auto _ : estado) k.suelo();
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()) * Columnas48::columnas);
}
BENCHMARK(BM_suelo_objetivo);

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

// The library calls of the lanes: sine and cosine of one angle by glibc, and of four by
// SLEEF in AVX2 lanes (items/s are angles per second).
void BM_suelo_sincos_glibc(benchmark::State& estado) {
    double x = 0.1, s = 0.0, c = 0.0;
    for (auto _ : estado) {
        sincos(x, &s, &c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        x += 1e-4;
    }
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()));
}
BENCHMARK(BM_suelo_sincos_glibc);

void BM_suelo_sincos_sleef_avx2(benchmark::State& estado) {
    if (carriles_del_procesador() < Carriles::avx2) {
        estado.SkipWithError("este procesador no tiene AVX2 y FMA");
        return;
    }
    for (auto _ : estado) benchmark::DoNotOptimize(sincos_sleef_avx2_repetido(256));
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()) * 256 * 4);
}
BENCHMARK(BM_suelo_sincos_sleef_avx2);

}  // namespace

BENCHMARK_MAIN();
