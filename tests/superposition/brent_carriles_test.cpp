// Brent searches in lanes: every step leaves the state, the outcome and the message of the scalar step, bit for bit.
#include "superposition/brent_carriles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "superposition/aviso_brent.hpp"
#include "superposition/busqueda_angulo.hpp"
#include "superposition/carriles.hpp"

using namespace anillos;

namespace {

// The lane steps this processor runs, each tested against the scalar step.
using PasosBrent = int (*)(ColumnasBrent, const float*, int, unsigned char*);
struct Pasos {
    const char* nombre;
    PasosBrent f;
};
std::vector<Pasos> pasos_disponibles() {
    std::vector<Pasos> p;
    if (carriles_del_procesador() >= Carriles::avx2) p.push_back({"avx2", pasos_brent_avx2});
    if (carriles_del_procesador() >= Carriles::avx512) p.push_back({"avx512", pasos_brent_avx512});
#if defined(__aarch64__)
    p.push_back({"neon", pasos_brent_neon});
#endif
    return p;
}

// One objective per column: a family and its parameters.
struct Objetivo {
    int familia;
    float c, k;
};

float valor(const Objetivo& o, float x) {
    const double d = static_cast<double>(x) - o.c;
    switch (o.familia) {
        case 0: return static_cast<float>(d * d);                                  // a parabola
        case 1: return 3.0f;                                                       // constant: every step ties
        case 2: return x == 2.4f ? 0.0f : 1.0f;                                    // a well at the start
        case 3: return static_cast<float>(std::pow(static_cast<double>(x), 8.0));  // the iteration limit, near 0
        case 4: return x > o.c ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(d * d);
        case 5: return static_cast<float>(std::round(d * d * 64.0) / 64.0);  // few bits: exact products, ties
        case 6: return static_cast<float>(1.0 + 0.3 * std::cos(3.0 * x + o.k) + 0.1 * std::cos(x));  // ring-like
        case 7: return static_cast<float>(1e-9 * (d * d + o.k));  // below the exact range
        case 8: return static_cast<float>(1e4 * d * d);           // above it
        default: return static_cast<float>(std::floor(x * o.k));  // steps
    }
}

// Lane and scalar steps of one search per objective, side by side to the end; every lane
// step must leave the scalar step's state, outcome and message. Returns how many steps the
// lanes took, how many they left to the scalar step, and how many searches hit the limit.
struct Recorrido {
    long long pasos = 0, escalares = 0, limites = 0;
};

Recorrido recorrer(const std::vector<Objetivo>& objetivos, PasosBrent pasos) {
    std::vector<BusquedaBrent> escalar(objetivos.size());
    std::vector<int> vivas;
    for (std::size_t c = 0; c < objetivos.size(); ++c) {
        // Ends given in both orders, as the minimiser allows.
        if (c % 2 == 0)
            iniciar_brent(&escalar[c], angulo_abajo, angulo_inicio, angulo_arriba, tolerancia_angulo);
        else
            iniciar_brent(&escalar[c], angulo_arriba, angulo_inicio, angulo_abajo, tolerancia_angulo);
        vivas.push_back(static_cast<int>(c));
    }

    Recorrido cuenta;
    while (!vivas.empty()) {
        const int n = static_cast<int>(vivas.size());
        const std::size_t columnas_fila = static_cast<std::size_t>((n + 15) / 16 * 16);
        std::vector<float> filas(filas_brent * columnas_fila);
        std::vector<std::int32_t> iteracion(columnas_fila);
        std::vector<float> valores(columnas_fila);
        std::vector<unsigned char> resultado(columnas_fila);
        const ColumnasBrent columnas{filas.data(), columnas_fila, iteracion.data(), 1e-6f};
        for (std::size_t p = 0; p < columnas_fila; ++p) {
            const int c = vivas[p < static_cast<std::size_t>(n) ? p : 0];
            guardar_columna_brent(columnas, p, escalar[static_cast<std::size_t>(c)]);
            valores[p] = valor(objetivos[static_cast<std::size_t>(c)], escalar[static_cast<std::size_t>(c)].u);
        }

        int avisos_carriles = 0, avisos_escalar = 0;
        avisos_diferidos = &avisos_carriles;
        const int dudosos = pasos(columnas, valores.data(), n, resultado.data());
        EXPECT_EQ(dudosos, std::count(resultado.begin(), resultado.begin() + n, paso_dudoso));
        avisos_diferidos = &avisos_escalar;
        std::vector<int> siguen;
        for (int p = 0; p < n; ++p) {
            const std::size_t pp = static_cast<std::size_t>(p);
            BusquedaBrent& e = escalar[static_cast<std::size_t>(vivas[pp])];
            const bool al_limite = e.iteracion == iteraciones_brent;
            const bool sigue = continuar_brent(&e, valores[pp]);
            BusquedaBrent l = columna_brent(columnas, pp);
            unsigned char r = resultado[pp];
            if (r == paso_dudoso) {
                r = plantear_brent(&l) ? paso_sigue : paso_termina;
                ++cuenta.escalares;
            }
            ++cuenta.pasos;
            const unsigned char esperado = sigue ? paso_sigue : (al_limite ? paso_limite : paso_termina);
            EXPECT_EQ(r, esperado) << "objective " << vivas[pp] << " iteration " << e.iteracion;
            EXPECT_EQ(std::memcmp(&l, &e, sizeof l), 0)
                << "objective " << vivas[pp] << " (family " << objetivos[static_cast<std::size_t>(vivas[pp])].familia
                << ") iteration " << e.iteracion << ": lanes x=" << l.x << " u=" << l.u << " d=" << l.d
                << ", scalar x=" << e.x << " u=" << e.u << " d=" << e.d;
            if (al_limite) ++cuenta.limites;
            if (sigue) siguen.push_back(vivas[pp]);
        }
        avisos_diferidos = nullptr;
        EXPECT_EQ(avisos_carriles, avisos_escalar);
        vivas = siguen;
    }
    return cuenta;
}

std::vector<Objetivo> objetivos_al_azar(const std::vector<int>& familias, int por_familia, unsigned semilla) {
    std::mt19937 azar(semilla);
    std::uniform_real_distribution<float> en_intervalo(-0.0001f, 6.2833f), fase(0.0f, 6.0f);
    std::vector<Objetivo> objetivos;
    for (int familia : familias)
        for (int n = 0; n < por_familia; ++n) objetivos.push_back({familia, en_intervalo(azar), fase(azar) + 1.0f});
    return objetivos;
}

TEST(BrentCarriles, EveryLaneStepIsTheScalarStep) {
    if (pasos_disponibles().empty()) GTEST_SKIP() << "no Brent lanes on this processor";
    for (const Pasos& pasos : pasos_disponibles()) {
        const Recorrido r = recorrer(objetivos_al_azar({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 13, 1515), pasos.f);
        EXPECT_GT(r.limites, 0) << "no search reached the iteration limit";
        std::printf("[ figure   ] %s: %lld of %lld lane steps left to the scalar step\n", pasos.nombre, r.escalares,
                    r.pasos);
    }
}

// On objectives shaped like the angle search's (smooth, periodic, values near 1) the lanes
// decide nearly every step themselves: a margin grown wide, or a range too narrow, would
// send them to the scalar step and lose the lanes' speed without any wrong digit.
TEST(BrentCarriles, MostStepsOfRingLikeSearchesAreDecidedInTheLanes) {
    if (pasos_disponibles().empty()) GTEST_SKIP() << "no Brent lanes on this processor";
    for (const Pasos& pasos : pasos_disponibles()) {
        const Recorrido r = recorrer(objetivos_al_azar({6}, 64, 29), pasos.f);
        std::printf("[ figure   ] %s, ring-like: %lld of %lld lane steps left to the scalar step\n", pasos.nombre,
                    r.escalares, r.pasos);
        EXPECT_GT(r.pasos, 64 * 10);
        EXPECT_LE(r.escalares * 20, r.pasos) << "more than one step in 20 left to the scalar step";
    }
}

// The parabola's step p/q as the scalar step forms it, from the term r given.
float paso_de_la_parabola(float x, float w, float v, float fx, float fw, float r) {
    using L = long double;
    const float q0 = (static_cast<L>(x) - v) * (static_cast<L>(fx) - fw);
    float p = (static_cast<L>(x) - v) * q0 - (static_cast<L>(x) - w) * r;
    float q = 2.0L * (static_cast<L>(q0) - r);
    if (q > 0.0f) p = -p;
    q = std::fabs(q);
    return static_cast<L>(p) / q;
}

// A search after five iterations whose parabola term r = (x - w)(fx - fv), rounded in
// double, lies `desvio` (relative) from a float midpoint; 0 asks for an exact product within
// 2^-53 of the midpoint that double and extended precision round to different floats (the
// double lands on the midpoint and rounds to even, the 64-bit value keeps its side), and
// so to different steps. Found
// by trying values: x in [4, 8) and w in [2^-26, 2^-25), so that x - w is exact with 52
// bits, chosen to put the product where it is wanted; the parabola is tried and taken.
BusquedaBrent junto_a_un_medio(long double desvio) {
    using L = long double;
    for (int i = 0; i < 64; ++i) {
        const float fx = 1.0f, fv = 1.375f + std::ldexp(static_cast<float>(i), -20);
        for (int j = 0; j < 4096; ++j) {
            const L medio = -(2.25L + std::ldexp(static_cast<L>(2 * j + 1), -23));
            const L xw_buscado = medio * (1.0L + desvio) / (static_cast<L>(fx) - fv);
            const float x = static_cast<float>(std::ceil(std::ldexp(xw_buscado + 0x1p-26L, 21)) * 0x1p-21L);
            const float w = static_cast<float>(static_cast<L>(x) - xw_buscado);
            if (!(w >= 0x1p-26f && w < 0x1p-25f)) continue;
            const double r = (static_cast<double>(x) - w) * (static_cast<double>(fx) - fv);
            const L r_extendido = (static_cast<L>(x) - w) * (static_cast<L>(fx) - fv);
            if (r_extendido == static_cast<L>(r)) continue;  // the product must be inexact in double
            if (desvio == 0.0L ? paso_de_la_parabola(x, w, x - 0.5f, fx, 2.0f, static_cast<float>(r)) ==
                                     paso_de_la_parabola(x, w, x - 0.5f, fx, 2.0f, static_cast<float>(r_extendido))
                               : std::fabs((static_cast<L>(r) - medio) / medio / desvio - 1.0L) > 0.01L)
                continue;
            // Best x, second w near 0, third v = x - 0.5; the last value, at u = b, is the worst.
            BusquedaBrent s{};
            s.a = 0x1p-26f, s.b = 8.0f;
            s.x = x, s.w = w, s.v = x - 0.5f;
            s.fx = fx, s.fw = 2.0f, s.fv = fv;
            s.e = 8.0f, s.d = 1.75f;
            s.tol = 1e-6f;
            s.u = 8.0f;
            s.iteracion = 5;
            BusquedaBrent prueba = s;
            if (continuar_brent(&prueba, 7.5f) && prueba.e == s.d) return s;
        }
    }
    ADD_FAILURE() << "no search found with its parabola term " << static_cast<double>(desvio) << " from a midpoint";
    return {};
}

// One step of a search in the lanes, with the scalar step where they leave it; the state
// must be the scalar step's, and every width must report the same. Returns what the lanes
// reported.
unsigned char paso_en_carriles(const BusquedaBrent& antes, float valor) {
    BusquedaBrent escalar = antes;
    continuar_brent(&escalar, valor);
    unsigned char primero = 255;
    for (const Pasos& pasos : pasos_disponibles()) {
        std::vector<float> filas(filas_brent * 16);
        std::vector<std::int32_t> iteracion(16);
        const ColumnasBrent columnas{filas.data(), 16, iteracion.data(), antes.tol};
        for (std::size_t p = 0; p < 16; ++p) guardar_columna_brent(columnas, p, antes);
        const std::vector<float> valores(16, valor);
        std::vector<unsigned char> resultado(16);
        pasos.f(columnas, valores.data(), 1, resultado.data());
        BusquedaBrent carriles = columna_brent(columnas, 0);
        if (resultado[0] == paso_dudoso) plantear_brent(&carriles);
        EXPECT_EQ(std::memcmp(&carriles, &escalar, sizeof carriles), 0)
            << pasos.nombre << ": lanes u=" << carriles.u << " d=" << carriles.d << ", scalar u=" << escalar.u
            << " d=" << escalar.d;
        if (primero == 255) primero = resultado[0];
        EXPECT_EQ(resultado[0], primero) << pasos.nombre << " reports otherwise";
    }
    return primero;
}

// The parabola's terms r and q are each one rounding of an exact product: their float is the
// scalar one unless the double lands on a float midpoint. A term r that double rounds onto a
// midpoint, where the extended product keeps its side, is left to the scalar step (with the
// midpoint test gone the lanes would take the parabola with the wrong r); a term near a
// midpoint but off it, as near as the step's radius or nearer, is decided in the lanes, and
// the step is the scalar one.
TEST(BrentCarriles, AParabolaTermOnAFloatMidpointInDoubleIsLeftToTheScalarStep) {
    if (pasos_disponibles().empty()) GTEST_SKIP() << "no Brent lanes on this processor";
    // The search is found with x87's extended products; elsewhere long double rounds otherwise.
    if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not x87's extended format";
    const struct {
        long double desvio;
        bool dudoso;
    } casos[] = {{0.0L, true},
                 {0.75L * 0x1p-47L, false},
                 {-0.75L * 0x1p-47L, false},
                 {1.5L * 0x1p-47L, false},
                 {-1.5L * 0x1p-47L, false}};
    for (const auto& caso : casos)
        EXPECT_EQ(paso_en_carriles(junto_a_un_medio(caso.desvio), 7.5f), caso.dudoso ? paso_dudoso : paso_sigue)
            << "term r " << static_cast<double>(caso.desvio) << " from a midpoint";
}

// A search like junto_a_un_medio's whose parabola term p = (x - v) q - (x - w) r, formed in
// double, lies `desvio` times the magnitude of its two products from a float midpoint; 0 asks
// for a p that double rounds onto the midpoint while the extended one keeps its side, and so
// rounds to another float. With v = x - 0.5 and fw = 2, q = -0.5 is exact and p = -0.25 -
// (x - w) r; x - w is chosen, with r, to put p where it is wanted, and r must not lie on a
// midpoint itself.
BusquedaBrent con_p_junto_a_un_medio(long double desvio) {
    using L = long double;
    for (int i = 0; i < 64; ++i) {
        const float fx = 1.0f, fv = 1.375f + std::ldexp(static_cast<float>(i), -20);
        const L fxv = static_cast<L>(fx) - fv;  // exact, negative
        for (int j = 0; j < 4096; ++j) {
            // Midpoints across [8, 16), where floats lie 2^-20 apart, so that the wanted distance
            // falls anywhere between two doubles of p.
            const L medio = 8.0L + std::ldexp(static_cast<L>(j), -9) + 0x1p-21L;
            const L buscado = medio + desvio * (medio + 0.5L);  // the products' magnitude is about p + 0.5
            const L xw_aproximado = std::sqrt((buscado + 0.25L) / -fxv);
            const float x = static_cast<float>(std::ceil(std::ldexp(xw_aproximado + 0x1p-26L, 21)) * 0x1p-21L);
            const float r_aproximado = static_cast<float>(xw_aproximado * fxv);
            const float w = static_cast<float>(static_cast<L>(x) - (buscado + 0.25L) / -r_aproximado);
            if (!(w >= 0x1p-26f && w < 0x1p-25f)) continue;
            const double xw = static_cast<double>(x) - w;  // exact
            const double r_doble = xw * static_cast<double>(fxv);
            const float r = static_cast<float>(r_doble);
            if (r != static_cast<float>(static_cast<L>(xw) * fxv)) continue;
            if ((std::bit_cast<std::uint64_t>(r_doble) & ((std::uint64_t{1} << 29) - 1)) == std::uint64_t{1} << 28)
                continue;
            const double menos_pb = -xw * static_cast<double>(r);
            if (std::fma(-xw, static_cast<double>(r), -menos_pb) == 0.0) continue;  // the product must be inexact
            const double p = -0.25 + menos_pb;
            const float p_extendido = static_cast<float>(-0.25L - static_cast<L>(xw) * r);
            if (desvio == 0.0L ? !(p == static_cast<double>(medio) && static_cast<float>(p) != p_extendido)
                               : std::fabs((static_cast<L>(p) - medio) / (0.25L + menos_pb) / desvio - 1.0L) > 0.01L)
                continue;
            BusquedaBrent s{};
            s.a = 0x1p-26f, s.b = 8.0f;
            s.x = x, s.w = w, s.v = x - 0.5f;
            s.fx = fx, s.fw = 2.0f, s.fv = fv;
            s.e = 8.0f, s.d = 1.75f;
            s.tol = 1e-6f;
            s.u = 8.0f;
            s.iteracion = 5;
            BusquedaBrent prueba = s;
            if (continuar_brent(&prueba, 7.5f) && prueba.e == s.d) return s;
        }
    }
    ADD_FAILURE() << "no search found with its parabola term p " << static_cast<double>(desvio) << " from a midpoint";
    return {};
}

// The Brent lane step's radius, 2^-47 of a result's magnitude: a term p within it of a float
// midpoint is left to the scalar step (paso_dudoso), one beyond it is decided in the lanes,
// and either way the step is the scalar one. The first row, a p that double rounds to the
// other float, catches the radius set to 0 (the lanes would take the parabola with the wrong
// p); the others catch it halved or doubled.
TEST(BrentCarriles, TheStepsRadiusLeavesATermNearAMidpointToTheScalarStep) {
    if (pasos_disponibles().empty()) GTEST_SKIP() << "no Brent lanes on this processor";
    if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not x87's extended format";
    const struct {
        long double desvio;
        bool dudoso;
    } casos[] = {{0.0L, true},
                 {0.75L * 0x1p-47L, true},
                 {-0.75L * 0x1p-47L, true},
                 {1.5L * 0x1p-47L, false},
                 {-1.5L * 0x1p-47L, false}};
    for (const auto& caso : casos)
        EXPECT_EQ(paso_en_carriles(con_p_junto_a_un_medio(caso.desvio), 7.5f),
                  caso.dudoso ? paso_dudoso : paso_sigue)
            << "term p " << static_cast<double>(caso.desvio) << " from a midpoint";
}

// A search that tries the parabola, with one abscissa or value moved to an edge of the
// exact range [2^-26, 8] or one float past it: inside, the lanes decide the step; outside,
// its differences may not be exact, and they leave it to the scalar step. Catches the
// exact range widened (or narrowed) at either end, for abscissas and for values.
TEST(BrentCarriles, AnAbscissaOrValueOutsideTheExactRangeIsLeftToTheScalarStep) {
    if (pasos_disponibles().empty()) GTEST_SKIP() << "no Brent lanes on this processor";
    BusquedaBrent base{};
    base.a = 0.5f, base.b = 7.5f;
    base.x = 5.0f, base.w = 3.0f, base.v = 4.0f;
    base.fx = 1.0f, base.fw = 2.0f, base.fv = 1.25f;
    base.e = 4.0f, base.d = 1.0f;
    base.tol = 1e-6f;
    base.u = 7.5f;  // its value, the worst, only closes the interval there
    base.iteracion = 5;
    const float debajo = std::nextafter(0x1p-26f, 0.0f), encima = std::nextafter(8.0f, 9.0f);
    const struct {
        const char* que;
        float BusquedaBrent::*campo;
        float valor;
        bool dudoso;
    } casos[] = {
        {"as it is", &BusquedaBrent::e, 4.0f, false},
        {"a = 2^-26", &BusquedaBrent::a, 0x1p-26f, false},
        {"a below 2^-26", &BusquedaBrent::a, debajo, true},
        {"a = -2^-26", &BusquedaBrent::a, -0x1p-26f, false},
        {"b = 8", &BusquedaBrent::b, 8.0f, false},
        {"b above 8", &BusquedaBrent::b, encima, true},
        {"fx = 2^-26", &BusquedaBrent::fx, 0x1p-26f, false},
        {"fx below 2^-26", &BusquedaBrent::fx, debajo, true},
        {"fw = 8", &BusquedaBrent::fw, 8.0f, false},
        {"fw above 8", &BusquedaBrent::fw, encima, true},
    };
    for (const auto& caso : casos) {
        BusquedaBrent antes = base;
        antes.*caso.campo = caso.valor;
        antes.u = antes.b;
        EXPECT_EQ(paso_en_carriles(antes, 9.5f), caso.dudoso ? paso_dudoso : paso_sigue) << caso.que;
    }
}

// A golden-section step whose product 0.381966 e lands, in double, exactly on a float
// midpoint, while the extended product lies just above it: the double rounds to even,
// the scalar step to the float above. e = 0x1.5b233p+1 = b - x is one of the floats that do
// this (their significand is what matters; real searches meet them). The lanes must leave
// the step to the scalar step; with the midpoint test gone they store the step one float
// low.
TEST(BrentCarriles, AGoldenStepOnAFloatMidpointInDoubleIsLeftToTheScalarStep) {
    if (pasos_disponibles().empty()) GTEST_SKIP() << "no Brent lanes on this processor";
    const float e = 0x1.5b233p+1f;
    const double en_doble = razon_aurea * static_cast<double>(e);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(en_doble) & ((std::uint64_t{1} << 29) - 1), std::uint64_t{1} << 28);
    ASSERT_NE(static_cast<float>(en_doble),
              static_cast<float>(static_cast<long double>(razon_aurea) * static_cast<long double>(e)));
    BusquedaBrent antes{};
    antes.a = 1.0f, antes.x = 3.0f, antes.b = 3.0f + e;  // x below the midpoint: the step goes to b
    ASSERT_EQ(antes.b - antes.x, e);
    antes.w = 2.0f, antes.v = 4.0f;
    antes.fx = 1.0f, antes.fw = 2.0f, antes.fv = 1.5f;
    antes.e = 0.0f, antes.d = 0.0f;  // no parabola: the golden section
    antes.tol = 1e-6f;
    antes.u = antes.b;
    antes.iteracion = 5;
    EXPECT_EQ(paso_en_carriles(antes, 9.5f), paso_dudoso);
}

}  // namespace
