// Brent's minimiser, step by step: trial points, ties, NaN values and the iteration limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "superposition/aviso_brent.hpp"
#include "superposition/brent.hpp"

using namespace anillos;

namespace {

// Every abscissa at which the objective was evaluated, in order.
std::vector<float> evaluados;

float parabola(float x) {
    evaluados.push_back(x);
    const float dx = x - 1.0f;
    return dx * dx;
}

float constante(float x) {
    evaluados.push_back(x);
    return 3.0f;
}

// NaN to the right of the start: those trial points must never become the best.
float nan_a_la_derecha(float x) {
    evaluados.push_back(x);
    if (x > 2.4f) return std::numeric_limits<float>::quiet_NaN();
    const float dx = x - 1.0f;
    return dx * dx;
}

// Only the start has a value; every trial point gives NaN.
float nan_salvo_al_inicio(float x) {
    evaluados.push_back(x);
    return evaluados.size() == 1 ? 5.0f : std::numeric_limits<float>::quiet_NaN();
}

// Zero at the start, 1 everywhere else: every trial point is worse than the start.
float pozo_en_el_inicio(float x) {
    evaluados.push_back(x);
    return x == 2.4f ? 0.0f : 1.0f;
}

// Minimum at 0 and far flatter than a parabola: the parabolic steps close in on it only
// slowly, over many decades; near 0 the relative tolerance leaves just the 1e-10 floor,
// while x^8 is exactly 0 in single precision for |x| below about 2e-6. The search does
// not converge within 100 iterations.
float x8(float x) { return static_cast<float>(std::pow(static_cast<double>(x), 8.0)); }

float octava_potencia(float x) {
    evaluados.push_back(x);
    return x8(x);
}

// The arguments of the pair distance's angle search.
constexpr float abajo = -0.0001f;
constexpr float inicio = 2.4f;
constexpr float arriba = 6.2833f;
constexpr float tolerancia = 1e-6f;

struct Resultado {
    float valor;
    float abscisa;
    std::vector<float> puntos;
};

Resultado buscar(float extremo1, float comienzo, float extremo2, float (*f)(float)) {
    evaluados.clear();
    Resultado r{0.0f, -77.0f, {}};
    r.valor = brent(extremo1, comienzo, extremo2, f, tolerancia, &r.abscisa);
    r.puntos = evaluados;
    return r;
}

TEST(Brent, ParabolaTrialPointsAndMinimum) {
    // Golden section, golden section, parabola onto 1, a step of -t1, then +t1 towards
    // the midpoint because the parabolic point lay within t2 of the end a.
    const std::vector<float> esperados = {2.4f, 3.8832886f, 1.4832435f, 1.0f, 0.9999990f, 1.0000010f};
    const Resultado r = buscar(abajo, inicio, arriba, parabola);
    EXPECT_EQ(r.puntos, esperados);
    EXPECT_EQ(r.abscisa, 1.0f);
    EXPECT_EQ(r.valor, 0.0f);
}

TEST(Brent, ConstantObjectiveMovesToEveryTrialPoint) {
    // Ties replace the best point; only golden-section steps; the stopping test holds at
    // the 28th iteration, so 1 + 27 evaluations.
    const Resultado r = buscar(abajo, inicio, arriba, constante);
    ASSERT_EQ(r.puntos.size(), 28u);
    EXPECT_EQ(r.puntos[1], 3.8832886f);
    EXPECT_EQ(r.abscisa, 6.2832918f);
    EXPECT_EQ(r.abscisa, r.puntos.back());
    EXPECT_EQ(r.valor, 3.0f);
}

TEST(Brent, TiedWorsePointReplacesTheSecondBest) {
    // After two golden-section steps every later point is worse than the start and as bad
    // as the others, so the parabola through the start and the two newest points (w and v)
    // has its vertex midway between them: 3.8832886 and 1.4832435 give about 2.6832661;
    // 2.6832661 and 1.4832435 give about 2.0832548. The start stays the best.
    const Resultado r = buscar(abajo, inicio, arriba, pozo_en_el_inicio);
    ASSERT_GE(r.puntos.size(), 5u);
    EXPECT_EQ(r.puntos[1], 3.8832886f);
    EXPECT_EQ(r.puntos[2], 1.4832435f);
    EXPECT_NEAR(r.puntos[3], 0.5f * (3.8832886f + 1.4832435f), 1e-6f);
    EXPECT_NEAR(r.puntos[4], 0.5f * (r.puntos[3] + 1.4832435f), 1e-6f);
    EXPECT_EQ(r.abscisa, inicio);
    EXPECT_EQ(r.valor, 0.0f);
}

TEST(Brent, EndsInEitherOrderGiveTheSameSearch) {
    int avisos = 0;  // the x^8 search reaches the limit: count its messages, do not print them
    avisos_diferidos = &avisos;
    for (auto f : {parabola, constante, pozo_en_el_inicio, nan_a_la_derecha, nan_salvo_al_inicio,
                   octava_potencia}) {
        const Resultado ascendente = buscar(abajo, inicio, arriba, f);
        const Resultado descendente = buscar(arriba, inicio, abajo, f);
        EXPECT_EQ(descendente.puntos, ascendente.puntos);
        EXPECT_EQ(descendente.abscisa, ascendente.abscisa);
        EXPECT_EQ(descendente.valor, ascendente.valor);
    }
    avisos_diferidos = nullptr;
    EXPECT_EQ(avisos, 2);
}

TEST(Brent, DegenerateIntervalStopsAtOnce) {
    const Resultado r = buscar(1.5f, 1.5f, 1.5f, parabola);
    EXPECT_EQ(r.puntos, std::vector<float>{1.5f});
    EXPECT_EQ(r.abscisa, 1.5f);
    EXPECT_EQ(r.valor, 0.25f);
}

TEST(Brent, NaNValuesNeverBecomeTheBest) {
    const Resultado derecha = buscar(abajo, inicio, arriba, nan_a_la_derecha);
    EXPECT_EQ(derecha.puntos[1], 3.8832886f);  // NaN there: the search turns back
    EXPECT_EQ(derecha.abscisa, 1.0f);
    EXPECT_EQ(derecha.valor, 0.0f);

    const Resultado solo_inicio = buscar(abajo, inicio, arriba, nan_salvo_al_inicio);
    EXPECT_GT(solo_inicio.puntos.size(), 10u);
    EXPECT_EQ(solo_inicio.abscisa, inicio);
    EXPECT_EQ(solo_inicio.valor, 5.0f);
}

TEST(Brent, IterationLimitReportsAndStoresTheBestPoint) {
    testing::internal::CaptureStdout();
    const Resultado r = buscar(abajo, inicio, arriba, octava_potencia);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Too many iterations in brent");
    ASSERT_EQ(r.puntos.size(), 101u);

    // The best point held: the last evaluated point whose value is not above any earlier one.
    float mejor = r.puntos[0];
    for (float x : r.puntos)
        if (x8(mejor) >= x8(x)) mejor = x;
    EXPECT_EQ(r.abscisa, mejor);
    EXPECT_EQ(r.valor, 0.0f);
    EXPECT_LT(std::fabs(r.abscisa), 1e-4f);

    // With deferral on, the message is counted instead of printed.
    int avisos = 0;
    avisos_diferidos = &avisos;
    testing::internal::CaptureStdout();
    buscar(arriba, inicio, abajo, octava_potencia);
    const std::string salida = testing::internal::GetCapturedStdout();
    avisos_diferidos = nullptr;
    EXPECT_EQ(salida, "");
    EXPECT_EQ(avisos, 1);
}

}  // namespace
