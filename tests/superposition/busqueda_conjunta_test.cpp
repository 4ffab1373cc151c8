// Searches in lockstep: every pair gives the scalar path's distance, record and messages, bit for bit.
#include "superposition/busqueda_conjunta.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"
#include "support/anillo_al_azar.hpp"
#include "superposition/aviso_brent.hpp"
#include "superposition/carriles.hpp"
#include "superposition/busqueda_escalar.hpp"
#include "superposition/distancia_d.hpp"

using namespace anillos;

namespace {

using Bloque = std::vector<float>;

struct Resultado {
    float d;
    int u, v, a, b;
    float gamma;
    int avisos;
    bool operator==(const Resultado& o) const {
        return std::memcmp(&d, &o.d, sizeof d) == 0 && u == o.u && v == o.v && a == o.a && b == o.b &&
               std::memcmp(&gamma, &o.gamma, sizeof gamma) == 0 && avisos == o.avisos;
    }
};

std::string texto(const Resultado& r) {
    char s[160];
    std::snprintf(s, sizeof s, "d=%a u=%d v=%d a=%d b=%d gamma=%a avisos=%d", static_cast<double>(r.d), r.u, r.v, r.a,
                  r.b, static_cast<double>(r.gamma), r.avisos);
    return s;
}

// A puckered, distorted ring of N atoms with bonds near 1, centred near the origin.
Bloque anillo(int atomos, std::mt19937& azar, double pliegue, double ruido) {
    return bloque_al_azar(atomos, azar, 0.5, pliegue, {ruido, ruido, ruido});
}

class BusquedaConjunta : public EstadoBusqueda {
protected:
    void SetUp() override { antes = carriles_en_uso(); }
    void TearDown() override {
        usar_carriles(antes);
        avisos_diferidos = nullptr;
        EstadoBusqueda::TearDown();
    }

    Resultado calcular(float (*distancia)(const float*, const float*), const Bloque& P, const Bloque& Q) {
        int avisos = 0;
        avisos_diferidos = &avisos;
        // The record starts from a state of its own, so a pair that keeps it shows that too.
        umin = 1, vmin = 0, amin = 1, bmin = 0, gamma_min = 0.125f;
        const float d = distancia(P.data(), Q.data());
        EXPECT_EQ(std::memcmp(&d, &dmin, sizeof d), 0);
        avisos_diferidos = nullptr;
        return {d, umin, vmin, amin, bmin, gamma_min, avisos};
    }

    // `distancia` on (P, Q) after the pairs before it, the record as they left it; its
    // messages counted, not printed.
    Resultado calcular_seguido(float (*distancia)(const float*, const float*), const Bloque& P, const Bloque& Q) {
        int avisos = 0;
        avisos_diferidos = &avisos;
        const float d = distancia(P.data(), Q.data());
        avisos_diferidos = nullptr;
        return {d, umin, vmin, amin, bmin, gamma_min, avisos};
    }

    // Every pair (i, j) of `anillos` with every start list, on each kind of lanes.
    void comparar(const std::vector<Bloque>& anillos, const char* conjunto) {
        // S points at each list in turn; the block the state reserved is given back after.
        int* const reservado = S;
        const int tamano = size_s;
        std::vector<std::vector<int>> listas = {{1}, {3, 1, 3}, {}};
        for (int s = 1; s <= N; ++s) listas.back().push_back(s);
        for (Carriles carriles : {Carriles::escalar, Carriles::sse2, Carriles::avx2, Carriles::avx512}) {
            usar_carriles(carriles);
            const CuentaCarriles antes_cuenta = cuenta_carriles();
            for (std::vector<int>& lista : listas) {
                S = lista.data();
                size_s = static_cast<int>(lista.size());
                for (std::size_t i = 0; i < anillos.size(); ++i)
                    for (std::size_t j = 0; j < anillos.size(); ++j) {
                        if (i == j) continue;
                        const Resultado escalar = calcular(distancia_d_escalar, anillos[i], anillos[j]);
                        const Resultado conjunta = calcular(distancia_d_conjunta, anillos[i], anillos[j]);
                        EXPECT_TRUE(conjunta == escalar)
                            << conjunto << " N=" << N << " pair " << i << " " << j << " starts " << size_s
                            << " lanes " << static_cast<int>(carriles_en_uso()) << "\n  lockstep " << texto(conjunta)
                            << "\n  scalar   " << texto(escalar);
                    }
            }
            if (carriles_en_uso() == carriles && carriles != Carriles::escalar) {
                const CuentaCarriles c = cuenta_carriles();
                std::printf("[ figure   ] %s N=%d %s: %lld of %lld objective values recomputed on the x87 path, "
                            "%lld of %lld lane steps of the searches left to the scalar step\n",
                            conjunto, N, carriles == Carriles::avx512 ? "avx512" : carriles == Carriles::avx2 ? "avx2" : "sse2",
                            static_cast<long long>(c.recalculadas - antes_cuenta.recalculadas),
                            static_cast<long long>(c.evaluaciones - antes_cuenta.evaluaciones),
                            static_cast<long long>(c.pasos_escalares - antes_cuenta.pasos_escalares),
                            static_cast<long long>(c.pasos - antes_cuenta.pasos));
            }
        }
        S = reservado;
        size_s = tamano;
    }

    Carriles antes = Carriles::escalar;
};

TEST_F(BusquedaConjunta, RandomRingsGiveTheScalarResults) {
    std::mt19937 azar(2026);
    for (int atomos : {5, 6, 7}) {
        preparar(atomos);
        std::vector<Bloque> anillos;
        for (int k = 0; k < 6; ++k) anillos.push_back(anillo(atomos, azar, k % 3 == 0 ? 0.05 : 0.3, 0.08));
        comparar(anillos, "random");
    }
}

// Identical rings, mirror images, planar rings (z exactly 0, so the mirror ties with the
// original at every start), a regular hexagon (ties at every start and direction), rings
// one float step apart, exact zero coordinates of both signs, and a block the kernels do not take (a
// tiny coordinate), which goes to the scalar path whole.
TEST_F(BusquedaConjunta, TiesAndNearTiesKeepTheScalarRecord) {
    std::mt19937 azar(15);
    preparar(6);
    const Bloque P = anillo(6, azar, 0.3, 0.08);
    Bloque espejo = P, plano = P, hexagono, vecino = P, ceros = P, diminuto = P;
    for (int a = 0; a < 6; ++a) {
        espejo[3 * a + 2] = -P[3 * a + 2];
        plano[3 * a + 2] = 0.0f;
        const double t = 3.14159265358979 * a / 3;
        for (double c : {std::cos(t), std::sin(t), 0.0}) hexagono.push_back(static_cast<float>(c));
    }
    vecino[4] = std::nextafter(P[4], 2.0f);
    ceros[0] = 0.0f, ceros[4] = -0.0f, ceros[8] = 0.0f, ceros[9] = -0.0f;
    diminuto[5] = 1e-12f;
    Bloque plano_girado = plano;  // the planar ring renumbered from atom 3
    for (int a = 0; a < 6; ++a)
        for (int q = 0; q < 3; ++q) plano_girado[static_cast<std::size_t>(3 * a + q)] = plano[static_cast<std::size_t>(3 * ((a + 2) % 6) + q)];
    comparar({P, P, espejo, plano, plano_girado, hexagono, hexagono, vecino, ceros, diminuto}, "ties");
}

// A ring with a coordinate outside the range the lanes' error bounds hold for goes to the
// scalar path as a whole; one just inside is computed in the lanes. Either way the result
// is the scalar one. Catches the coordinate limits moved either way.
TEST_F(BusquedaConjunta, ACoordinateOutsideTheLanesRangeSendsThePairToTheScalarPath) {
    std::mt19937 azar(7);
    preparar(6);
    const Bloque P = anillo(6, azar, 0.3, 0.08), Q = anillo(6, azar, 0.3, 0.08);
    const struct {
        float coordenada;
        bool en_carriles;
    } casos[] = {{0x1p-37f, false}, {-0x1p-37f, false}, {0x1p-35f, true}, {0x1p37f, false}, {0x1p35f, true},
                 {0.0f, true},      {-0.0f, true}};
    usar_carriles(carriles_del_procesador());
    for (const auto& caso : casos) {
        Bloque R = Q;
        R[4] = caso.coordenada;
        const Resultado escalar = calcular(distancia_d_escalar, P, R);
        const std::int64_t antes_cuenta = cuenta_carriles().evaluaciones;
        const Resultado conjunta = calcular(distancia_d_conjunta, P, R);
        EXPECT_EQ(cuenta_carriles().evaluaciones > antes_cuenta, caso.en_carriles) << "coordinate " << caso.coordenada;
        EXPECT_TRUE(conjunta == escalar) << "coordinate " << caso.coordenada << "\n  lockstep " << texto(conjunta)
                                         << "\n  scalar   " << texto(escalar);
    }
}

// Pairs of one row searched together give, pair by pair, what the scalar path gives each
// in turn: distance, record (a pair that sets none keeps the one before it), messages. The
// row mixes random rings, a repeated ring, a ring on its own normal (every turn the same:
// every condition ties), and a ring the lanes do not take (the batch then goes pair by pair).
// A batch of forty pairs, all of rings the lanes take, has more searches than run at once
// at every start list: later pairs enter as earlier searches end.
TEST_F(BusquedaConjunta, PairsOfARowTogetherGiveTheScalarResults) {
    std::mt19937 azar(28);
    preparar(6);
    std::vector<Bloque> anillos;
    for (int k = 0; k < 5; ++k) anillos.push_back(anillo(6, azar, k % 2 == 0 ? 0.05 : 0.3, 0.08));
    Bloque normal(18, 0.0f), diminuto = anillos[1];
    for (int a = 0; a < 6; ++a) normal[3 * a + 2] = 0.1f * static_cast<float>(a) - 0.25f;
    diminuto[5] = 1e-12f;
    anillos.push_back(anillos[0]);
    anillos.push_back(normal);
    anillos.push_back(diminuto);
    int* const reservado = S;
    const int tamano = size_s;
    std::vector<std::vector<int>> listas = {{1}, {2, 5}, {1, 2, 3, 4, 5, 6}};
    for (Carriles carriles : {Carriles::escalar, Carriles::sse2, Carriles::avx2, Carriles::avx512}) {
        usar_carriles(carriles);
        for (std::vector<int>& lista : listas) {
            S = lista.data();
            size_s = static_cast<int>(lista.size());
            for (std::size_t i = 0; i < anillos.size(); ++i)
                for (int k : {1, 3, 7, 8, 40}) {
                    std::vector<const float*> segundos;
                    std::vector<Resultado> esperado;
                    umin = 1, vmin = 0, amin = 1, bmin = 0, gamma_min = 0.125f;
                    const std::size_t ciclo = k > 8 ? anillos.size() - 1 : anillos.size();
                    for (int t = 0; t < k; ++t) {
                        const Bloque& Q = anillos[(i + 1 + static_cast<std::size_t>(t)) % ciclo];
                        segundos.push_back(Q.data());
                        esperado.push_back(calcular_seguido(distancia_d_escalar, anillos[i], Q));
                    }
                    struct Entregas {
                        std::vector<Resultado> r;
                    } entregas;
                    umin = 1, vmin = 0, amin = 1, bmin = 0, gamma_min = 0.125f;
                    p_If1 = nullptr;
                    distancias_d_conjuntas(
                        anillos[i].data(), segundos.data(), k,
                        [](void* c, int q, int avisos) {
                            auto* e = static_cast<Entregas*>(c);
                            EXPECT_EQ(q, static_cast<int>(e->r.size()));
                            e->r.push_back({dmin, umin, vmin, amin, bmin, gamma_min, avisos});
                        },
                        &entregas);
                    ASSERT_EQ(entregas.r.size(), esperado.size());
                    for (int t = 0; t < k; ++t) {
                        EXPECT_TRUE(entregas.r[static_cast<std::size_t>(t)] == esperado[static_cast<std::size_t>(t)])
                            << "ring " << i << ", pair " << t << " of " << k << ", starts " << size_s << ", lanes "
                            << static_cast<int>(carriles_en_uso()) << "\n  together " << texto(entregas.r[static_cast<std::size_t>(t)])
                            << "\n  scalar   " << texto(esperado[static_cast<std::size_t>(t)]);
                    }
                }
        }
    }
    S = reservado;
    size_s = tamano;
}

}  // namespace
