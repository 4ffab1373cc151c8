// Lane kernels of the objective: every value they vouch for is d_gamma's, bit for bit.
#include "superposition/objetivo_carriles.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"
#include "superposition/busqueda_conjunta.hpp"
#include "superposition/busqueda_escalar.hpp"
#include "superposition/cambio.hpp"
#include "superposition/carriles.hpp"
#include "superposition/giro.hpp"
#include "support/anillo_al_azar.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

struct Kernel {
    const char* nombre;
    ObjetivoCarriles f;
    int ancho;
};

std::vector<Kernel> kernels_disponibles() {
    std::vector<Kernel> k = {{"sse2", objetivo_carriles_sse2, 2}};
    if (carriles_del_procesador() >= Carriles::avx2) k.push_back({"avx2", objetivo_carriles_avx2, 4});
    if (carriles_del_procesador() >= Carriles::avx512) k.push_back({"avx512", objetivo_carriles_avx512, 8});
    return k;
}

class ObjetivoCarrilesTest : public EstadoBusqueda {
protected:
    // Runs `k` on one candidate per angle and compares every value it vouches for with
    // d_gamma; returns how many it left to the scalar path.
    int comparar(const Kernel& k, const std::vector<float>& primero, const std::vector<std::vector<float>>& candidatos,
                 const std::vector<float>& angulos) {
        const int n = static_cast<int>(angulos.size());
        const int columnas = (n + 7) / 8 * 8;
        const std::size_t bloque = 3 * static_cast<std::size_t>(N);
        std::vector<double> columnas_d(bloque * static_cast<std::size_t>(columnas), 0.5);
        std::vector<double> primero_d(primero.begin(), primero.end());
        std::vector<float> angulos_c(angulos), valores(static_cast<std::size_t>(columnas));
        angulos_c.resize(static_cast<std::size_t>(columnas), 2.4f);
        std::vector<unsigned char> dudosos(static_cast<std::size_t>(columnas), 7);
        for (int c = 0; c < n; ++c)
            for (std::size_t e = 0; e < bloque; ++e)
                columnas_d[e * static_cast<std::size_t>(columnas) + static_cast<std::size_t>(c)] =
                    candidatos[static_cast<std::size_t>(c)][e];
        const int n_carriles = (n + k.ancho - 1) / k.ancho * k.ancho;
        k.f(primero_d.data(), columnas_d.data(), columnas, angulos_c.data(), valores.data(), dudosos.data(),
            n_carriles, N);

        p_If1 = primero.data();
        int dudas = 0;
        for (int c = 0; c < n; ++c) {
            const std::size_t cc = static_cast<std::size_t>(c);
            EXPECT_LE(dudosos[cc], 1);
            if (dudosos[cc] != 0) {
                ++dudas;
                continue;
            }
            for (std::size_t e = 0; e < bloque; ++e) If2cond[e] = candidatos[cc][e];
            const float esperado = d_gamma(angulos[cc]);
            EXPECT_EQ(bits(valores[cc]), bits(esperado))
                << k.nombre << " N=" << N << " angle " << angulos[cc] << ": " << valores[cc] << " vs " << esperado;
        }
        return dudas;
    }
};

// A ring of N atoms with bonds near 1, puckered and distorted at random.
std::vector<float> anillo(int atomos, std::mt19937& azar, double pliegue) {
    return bloque_al_azar(atomos, azar, 0.5, pliegue, {0.1, 0.05, 0.1 * pliegue});
}

TEST_F(ObjetivoCarrilesTest, EveryValueVouchedForIsTheScalarOne) {
    std::mt19937 azar(15);
    std::uniform_real_distribution<float> angulo(-0.0001f, 6.2833f);
    const float especiales[] = {0.0f, -0.0f, -0.0001f, 6.2833f, 2.4f, 1.5707964f, 3.1415927f, 4.712389f,
                                6.2831855f, 1e-7f, -3e-5f, 6.28318f};
    for (const Kernel& k : kernels_disponibles()) {
        int dudas = 0, total = 0;
        for (int atomos : {3, 5, 6, 7, 8}) {
            preparar(atomos);
            for (int par = 0; par < 20; ++par) {
                const std::vector<float> primero = anillo(atomos, azar, par % 4 == 0 ? 0.0 : 0.3);
                std::vector<std::vector<float>> candidatos;
                std::vector<float> angulos;
                for (int c = 0; c < 48; ++c) {
                    // Every third candidate is the first ring itself, so some values are near 0.
                    candidatos.push_back(c % 3 == 0 ? primero : anillo(atomos, azar, 0.3));
                    angulos.push_back(c < 12 ? especiales[c] : angulo(azar));
                }
                dudas += comparar(k, primero, candidatos, angulos);
                total += 48;
            }
        }
        std::printf("[ figure   ] %s: %d of %d values left to the scalar path\n", k.nombre, dudas, total);
    }
}

// A ring of one atom whose sum of squares is s0 + 2^-24 + 2^-60, s0 a float
// with an even last bit: just above the float midpoint s0 + 2^-24. The scalar path holds
// that sum exactly and rounds it up; in double it is the midpoint itself, which rounds down
// to the even s0, and the square roots of the two sums round to different floats. The
// kernels must not vouch for it.
TEST_F(ObjetivoCarrilesTest, AValueThatDoubleRoundsTheOtherWayIsLeftToTheScalarPath) {
    preparar(1);
    // Differences at gamma = 0: 1 + 0xDE0p-23 (whose square rounds to s0), 2^-12 + 2^-49, 0.
    const std::vector<float> primero = {1.5f + 0xDE0p-23f, 0x1p-12f + 0x1p-35f, 0.25f};
    const std::vector<float> candidato = {0.5f, 0x1p-35f - 0x1p-49f, 0.25f};
    p_If1 = primero.data();
    for (int e = 0; e < 3; ++e) If2cond[e] = candidato[static_cast<std::size_t>(e)];
    EXPECT_EQ(d_gamma(0.0f), 1.0f + 0xDE1p-23f);

    for (const Kernel& k : kernels_disponibles()) {
        std::vector<double> columnas(3 * 8), primero_d(primero.begin(), primero.end());
        for (int e = 0; e < 3; ++e)
            for (int c = 0; c < 8; ++c) columnas[static_cast<std::size_t>(8 * e + c)] = candidato[static_cast<std::size_t>(e)];
        std::vector<float> angulos(8, 0.0f), valores(8);
        std::vector<unsigned char> dudosos(8, 0);
        k.f(primero_d.data(), columnas.data(), 8, angulos.data(), valores.data(), dudosos.data(), k.ancho, 1);
        EXPECT_EQ(dudosos[0], 1) << k.nombre;
        EXPECT_EQ(valores[0], 1.0f + 0xDE0p-23f) << k.nombre << ": the double value, which is not the scalar one";
    }
}

// How far the double v lies from the float midpoint of its binade, in units of its last
// place: its 29 low bits (those that rounding to float drops) less 2^28.
std::int64_t desde_el_medio(double v) {
    return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v) & ((std::uint64_t{1} << 29) - 1)) -
           (std::int64_t{1} << 28);
}

// The inverse of an odd number modulo 2^29.
std::uint64_t inverso_29(std::uint64_t impar) {
    std::uint64_t inv = 1;
    for (int i = 0; i < 5; ++i) inv *= 2 - impar * inv;  // Newton: each step doubles the bits right
    return inv & ((std::uint64_t{1} << 29) - 1);
}

// One atom (x, y, 0) turned by gamma, whose first coordinate x_c + y s (x_c = x cos rounded,
// s = sin rounded) is exactly `k` double units from a float midpoint, above it or below:
// x_c is a float of [1, 2) and y s an exact product on the grid 2^-52, so the double sum is
// exact. Found by trying angles: y = Y 2^e needs Y S = 2^28 + k (mod 2^29), S the odd part
// of the sine, which has a root Y < 2^24 for about one angle in 32. Every other value of the
// kernel falls at random, almost never within 32 units of a midpoint.
struct CercaDelMedio {
    float gamma, x, y;
};

CercaDelMedio cerca_del_medio(std::int64_t k) {
    for (float gamma = 0.3f; gamma < 1.2f; gamma = std::nextafter(gamma + 0.0007f, 2.0f)) {
        const double seno = std::sin(static_cast<double>(gamma)), coseno = std::cos(static_cast<double>(gamma));
        if (std::llabs(desde_el_medio(seno)) < (1 << 20) || std::llabs(desde_el_medio(coseno)) < (1 << 20)) continue;
        const float s = static_cast<float>(seno), c = static_cast<float>(coseno);
        int exponente_s;
        std::frexp(s, &exponente_s);
        std::uint64_t S = static_cast<std::uint64_t>(std::ldexp(s, 24 - exponente_s));  // s = S 2^(exponente_s - 24)
        int ceros = 0;
        while (S % 2 == 0) S /= 2, ++ceros;
        const std::uint64_t objetivo = static_cast<std::uint64_t>((std::int64_t{1} << 28) + k);
        const std::uint64_t Y = objetivo * inverso_29(S) & ((std::uint64_t{1} << 29) - 1);
        if (Y >= (1u << 24) || Y < (1u << 12)) continue;
        // y s = Y S 2^-52: y = Y 2^(-52 - (exponente_s - 24 + ceros)).
        const float y = static_cast<float>(std::ldexp(static_cast<double>(Y), -52 - (exponente_s - 24 + ceros)));
        const float x = static_cast<float>(1.5 / static_cast<double>(c));
        const float x_c = static_cast<float>(static_cast<double>(x) * static_cast<double>(c));
        const double u0 = static_cast<double>(x_c) + static_cast<double>(y) * static_cast<double>(s);
        if (desde_el_medio(u0) == k && u0 >= 1.0 && u0 < 2.0) return {gamma, x, y};
    }
    ADD_FAILURE() << "no angle puts the turned coordinate " << k << " units from a midpoint";
    return {0.0f, 0.0f, 0.0f};
}

// The kernels' midpoint window is 32 double units on either side: a value 1, 31 or 32 units
// from a float midpoint is left to the scalar path, one 33 units away is vouched for. Catches
// the window shrunk (set to 0, say, on AVX2 or SSE2) or grown, in either kernel. The quick
// pass hands everything within 64 units to the exact kernel and rounds the rest on the bits:
// 63 to 65 units away, on both sides, must come out vouched for and right.
TEST_F(ObjetivoCarrilesTest, MidpointWindowIs32UnitsOnEitherSideInBothKernels) {
    preparar(1);
    const std::vector<float> primero = {0.25f, 0.5f, 0.75f};
    for (const std::int64_t k : {1, 31, 32, 33, 63, 64, 65, -1, -31, -32, -33, -63, -64, -65}) {
        const CercaDelMedio caso = cerca_del_medio(k);
        const std::vector<float> candidato = {caso.x, caso.y, 0.0f};
        for (const Kernel& kernel : kernels_disponibles()) {
            std::vector<std::vector<float>> candidatos(static_cast<std::size_t>(kernel.ancho), candidato);
            std::vector<float> angulos(static_cast<std::size_t>(kernel.ancho), caso.gamma);
            const int dudas = comparar(kernel, primero, candidatos, angulos);
            EXPECT_EQ(dudas, std::llabs(k) <= 32 ? kernel.ancho : 0)
                << kernel.nombre << ": a value " << k << " units from a float midpoint";
        }
    }
}

// An angle whose cosine (or sine) rounds to a float c of [0.5, 2/3) whose significand C = c 2^24
// is `resto` modulo 4, both the cosine and the sine far from a float midpoint. Then 1.5 c =
// 3C 2^-25 has 25 significant bits: a tie, which rounds (to even) to the smaller magnitude
// when C is 3 modulo 4 and to the larger when it is 1.
float angulo_con_empate(bool en_el_coseno, std::uint32_t resto) {
    const float desde = en_el_coseno ? 0.85f : 0.53f, hasta = en_el_coseno ? 1.04f : 0.72f;
    for (float gamma = desde; gamma < hasta; gamma = std::nextafter(gamma + 0.0003f, 2.0f)) {
        const double seno = std::sin(static_cast<double>(gamma)), coseno = std::cos(static_cast<double>(gamma));
        if (std::llabs(desde_el_medio(seno)) < (1 << 20) || std::llabs(desde_el_medio(coseno)) < (1 << 20)) continue;
        const float v = static_cast<float>(en_el_coseno ? coseno : seno);
        const auto C = static_cast<std::uint32_t>(std::ldexp(v, 24));
        if (v >= 0.5f && v < 2.0f / 3.0f && C % 4 == resto) return gamma;
    }
    ADD_FAILURE() << "no angle with such a tie";
    return 0.0f;
}

// Exact ties of float roundings, which the exact kernel rounds right and vouches for (exact
// products and squares, and exact sums of them): every one, of either sign and rounding
// either way, must come out vouched for and equal to d_gamma, so the quick pass, which
// cannot round a tie, must hand each of them over. With a zero candidate at gamma = 0 the
// differences are the first ring's coordinates.
TEST_F(ObjetivoCarrilesTest, ExactTiesOfEitherSignAreRoundedToEven) {
    preparar(1);
    struct Caso {
        const char* que;
        float gamma;
        std::vector<float> primero, candidato;
    };
    const std::vector<float> cero = {0.0f, 0.0f, 0.0f}, menos_cero = {-0.0f, -0.0f, -0.0f};
    const Caso casos[] = {
        // With d1 = 0.5 + 2^-21 the first square rounded up would give another value.
        {"first square 1 + 2^-11 + 2^-24, down", 0.0f, {1.0f + 0x1p-12f, 0x1.00001p-1f, 0.0f}, cero},
        {"first square of a negative difference, down", 0.0f, {-1.0f - 0x1p-12f, -0x1.00001p-1f, 0.0f}, menos_cero},
        {"sum of two squares 1 + 2^-24, down", 0.0f, {1.0f, 0x1p-12f, 0.0f}, cero},
        {"sum of three squares 1 + 2^-24, down", 0.0f, {-1.0f, 0.0f, -0x1p-12f}, menos_cero},
        // d1^2 just above 2^-23: the sum of two squares rounds to the odd 1 + 2^-23.
        {"sum of three squares 1 + 3 2^-24, up", 0.0f, {1.0f, 0x1.6a09e6p-12f, 0x1p-12f}, cero},
        {"1.5 cos, down", angulo_con_empate(true, 3), {0.25f, 0.5f, 0.75f}, {1.5f, 0.0f, 0.5f}},
        {"-1.5 cos, down", angulo_con_empate(true, 3), {0.25f, 0.5f, 0.75f}, {-1.5f, 0.0f, 0.5f}},
        {"-1.5 cos, up", angulo_con_empate(true, 1), {0.25f, 0.5f, 0.75f}, {-1.5f, 0.0f, 0.5f}},
        {"1.5 sin, down", angulo_con_empate(false, 3), {0.25f, 0.5f, 0.75f}, {1.5f, 0.0f, 0.5f}},
        {"-1.5 sin, up", angulo_con_empate(false, 1), {0.25f, 0.5f, 0.75f}, {-1.5f, 0.0f, 0.5f}},
    };
    for (const Caso& caso : casos)
        for (const Kernel& kernel : kernels_disponibles()) {
            std::vector<std::vector<float>> candidatos(static_cast<std::size_t>(kernel.ancho), caso.candidato);
            std::vector<float> angulos(static_cast<std::size_t>(kernel.ancho), caso.gamma);
            EXPECT_EQ(comparar(kernel, caso.primero, candidatos, angulos), 0) << kernel.nombre << ": " << caso.que;
        }
}

// One atom at the edges of the other margins of the kernels: the least sine (the least
// coordinate), the least sum of two squares, and the most significant bits of a difference
// whose square the kernels take as exact. On each side of an edge the kernel must mark the
// value, or vouch for it (and then it is d_gamma's). Each row catches its margin moved the
// wrong way: a smaller minimum or a wider exemption that lets an unsafe value through, or
// one that sends a safe value to the scalar path.
TEST_F(ObjetivoCarrilesTest, ValuesAtTheEdgesOfTheRangesAreMarkedOnTheirSide) {
    preparar(1);
    struct Caso {
        const char* que;
        float gamma;
        std::vector<float> primero, candidato;
        bool dudoso;
    };
    const std::vector<float> P = {0.3f, 0.2f, 0.1f}, Q = {0.75f, 0.5f, 0.25f};
    const Caso casos[] = {
        {"sine 2^-37, below the least coordinate", 0x1p-37f, P, Q, true},
        {"sine -2^-37", -0x1p-37f, P, Q, true},
        {"sine 2^-35, inside", 0x1p-35f, P, Q, false},
        // d0 = 1.5 2^-61 and 1.5 2^-60, d1 = 0: sums 2^-120.8 and 2^-118.8.
        {"sum of two squares below 2^-120", 0.0f, {0x1.8p-61f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.25f}, true},
        {"sum of two squares above 2^-120", 0.0f, {0x1.8p-60f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.25f}, false},
        // d0 = 0x1.927128cp+0 (27 significant bits): its square, not exact in double, is
        // 0x1.3c53cafffffe4p+1, 28 units below a float midpoint.
        {"square of 27 bits near a midpoint", 0.0f, {0x1.927128p+0f, 0.5f, 0.0f}, {-0x1.8p-25f, 0.5f, 0.0f}, true},
        // d0 = 0x1.4c605a8p+0 (26 bits): its square is exact, 0x1.af8a0efffffe4p+0, also 28 below.
        {"exact square of 26 bits near a midpoint", 0.0f, {0x1.4c605ap+0f, 0.5f, 0.0f}, {-0x1p-25f, 0.5f, 0.0f}, false},
    };
    for (const Caso& caso : casos)
        for (const Kernel& kernel : kernels_disponibles()) {
            std::vector<std::vector<float>> candidatos(static_cast<std::size_t>(kernel.ancho), caso.candidato);
            std::vector<float> angulos(static_cast<std::size_t>(kernel.ancho), caso.gamma);
            EXPECT_EQ(comparar(kernel, caso.primero, candidatos, angulos), caso.dudoso ? kernel.ancho : 0)
                << kernel.nombre << ": " << caso.que;
        }
}

// The objective value that needs the scalar path, from a pair of generated seven-rings
// (shared data, lane-fallback): the second ring renumbered from atom 2 and mirrored
// (u = 1, v = 0, a = 1, b = 0), turned by 0x1.58aceep+2. One atom's d1 = 0x1.559p-4 squares
// to an exact float midpoint, and a tiny earlier sum, which double loses and extended
// precision keeps, decides the rounding: double gives 0x1.8009b4p-3, the scalar path
// 0x1.8009b6p-3. The kernels must mark it, and the pair must come out as on the scalar path.
TEST_F(ObjetivoCarrilesTest, TheSharedLaneFallbackValueIsLeftToTheScalarPath) {
    preparar(7);
    const std::uint32_t primero_bits[21] = {0xb687fe6d, 0x3f938148, 0x36c03529, 0x3f66a5fc, 0x3f37ef64, 0xb5ded30c,
                                            0x3f8fceb0, 0xbe834a68, 0xb6adbb5d, 0x3effff78, 0xbf84e5ba, 0x369fea4a,
                                            0xbf000038, 0xbf84e5bf, 0x36692a80, 0xbf8fce76, 0xbe834a95, 0xb6cf5414,
                                            0xbf66a5aa, 0x3f37ef7d, 0x34b6217a};
    const std::uint32_t segundo_bits[21] = {0xb82350d3, 0x3f88d1ac, 0xb71518f9, 0x3f55f678, 0x3f2a9e99, 0x3bee3122,
                                            0x3f856425, 0xbe739473, 0xbe21db0a, 0x3eed7a45, 0xbf768b2e, 0x3eaf2502,
                                            0xbeed79ab, 0xbf768c30, 0xbeaf26a2, 0xbf8565e8, 0xbe739d8a, 0x3e21df7f,
                                            0xbf55f093, 0x3f2aa1f5, 0xbbee1da8};
    std::vector<float> primero(21), segundo(21), candidato(21);
    for (std::size_t e = 0; e < 21; ++e) {
        primero[e] = std::bit_cast<float>(primero_bits[e]);
        segundo[e] = std::bit_cast<float>(segundo_bits[e]);
    }
    cambio(1, 0, 1, 0, segundo.data(), candidato.data());
    const float gamma = 0x1.58aceep+2f;
    p_If1 = primero.data();
    for (std::size_t e = 0; e < 21; ++e) If2cond[e] = candidato[e];
    EXPECT_EQ(bits(d_gamma(gamma)), bits(0x1.8009b6p-3f));
    for (const Kernel& kernel : kernels_disponibles()) {
        std::vector<std::vector<float>> candidatos(static_cast<std::size_t>(kernel.ancho), candidato);
        std::vector<float> angulos(static_cast<std::size_t>(kernel.ancho), gamma);
        EXPECT_EQ(comparar(kernel, primero, candidatos, angulos), kernel.ancho) << kernel.nombre;
    }
    EstadoDePrueba::poner_inicios({2});
    const float escalar = distancia_d_escalar(primero.data(), segundo.data());
    const int registro_escalar[4] = {umin, vmin, amin, bmin};
    const float gamma_escalar = gamma_min;
    for (Carriles carriles : {Carriles::sse2, Carriles::avx2, Carriles::avx512}) {
        const Carriles antes = carriles_en_uso();
        usar_carriles(carriles);
        EXPECT_EQ(bits(distancia_d_conjunta(primero.data(), segundo.data())), bits(escalar));
        EXPECT_EQ((std::vector<int>{umin, vmin, amin, bmin}), std::vector<int>(registro_escalar, registro_escalar + 4));
        EXPECT_EQ(bits(gamma_min), bits(gamma_escalar));
        usar_carriles(antes);
    }
}

}  // namespace
