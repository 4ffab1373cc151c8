// Brent searches in lanes: every step leaves the state, the outcome and the message of the scalar step, bit for bit.
#include "superposition/brent_carriles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "superposition/aviso_brent.hpp"
#include "superposition/carriles.hpp"

namespace {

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

TEST(BrentCarriles, EveryLaneStepIsTheScalarStep) {
    if (carriles_del_procesador() != Carriles::avx2) GTEST_SKIP() << "no AVX2 and FMA on this processor";
    std::mt19937 azar(1515);
    std::uniform_real_distribution<float> en_intervalo(-0.0001f, 6.2833f), fase(0.0f, 6.0f);
    std::vector<Objetivo> objetivos;
    for (int familia = 0; familia < 10; ++familia)
        for (int n = 0; n < 13; ++n) objetivos.push_back({familia, en_intervalo(azar), fase(azar) + 1.0f});

    std::vector<BusquedaBrent> escalar(objetivos.size());
    std::vector<int> vivas;
    for (std::size_t c = 0; c < objetivos.size(); ++c) {
        // Ends given in both orders, as the minimiser allows.
        if (c % 2 == 0)
            iniciar_brent(&escalar[c], -0.0001f, 2.4f, 6.2833f, 1e-6f);
        else
            iniciar_brent(&escalar[c], 6.2833f, 2.4f, -0.0001f, 1e-6f);
        vivas.push_back(static_cast<int>(c));
    }

    long long pasos = 0, escalares = 0, limites = 0;
    while (!vivas.empty()) {
        const int n = static_cast<int>(vivas.size());
        const std::size_t paso = static_cast<std::size_t>((n + 7) / 8 * 8);
        std::vector<float> filas(filas_brent * paso);
        std::vector<std::int32_t> iteracion(paso);
        std::vector<float> valores(paso);
        std::vector<unsigned char> resultado(paso);
        const ColumnasBrent columnas{filas.data(), paso, iteracion.data(), 1e-6f};
        for (std::size_t p = 0; p < paso; ++p) {
            const int c = vivas[p < static_cast<std::size_t>(n) ? p : 0];
            guardar_columna_brent(columnas, p, escalar[static_cast<std::size_t>(c)]);
            valores[p] = valor(objetivos[static_cast<std::size_t>(c)], escalar[static_cast<std::size_t>(c)].u);
        }

        int avisos_carriles = 0, avisos_escalar = 0;
        avisos_diferidos = &avisos_carriles;
        pasos_brent_avx2(columnas, valores.data(), n, resultado.data());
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
                ++escalares;
            }
            ++pasos;
            const unsigned char esperado = sigue ? paso_sigue : (al_limite ? paso_limite : paso_termina);
            EXPECT_EQ(r, esperado) << "objective " << vivas[pp] << " iteration " << e.iteracion;
            EXPECT_EQ(std::memcmp(&l, &e, sizeof l), 0)
                << "objective " << vivas[pp] << " (family " << objetivos[static_cast<std::size_t>(vivas[pp])].familia
                << ") iteration " << e.iteracion << ": lanes x=" << l.x << " u=" << l.u << " d=" << l.d
                << ", scalar x=" << e.x << " u=" << e.u << " d=" << e.d;
            if (al_limite) ++limites;
            if (sigue) siguen.push_back(vivas[pp]);
        }
        avisos_diferidos = nullptr;
        EXPECT_EQ(avisos_carriles, avisos_escalar);
        vivas = siguen;
    }
    EXPECT_GT(limites, 0) << "no search reached the iteration limit";
    std::printf("[ figure   ] %lld of %lld lane steps left to the scalar step\n", escalares, pasos);
}

}  // namespace
