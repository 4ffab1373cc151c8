// The quick pass of the AVX2 and AVX-512 objective kernels: the exact kernel's values and
// marks, bit for bit, whichever groups it hands over.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "busqueda_fixture.hpp"
#include "state/estado.hpp"
#include "superposition/carriles.hpp"
#include "superposition/giro.hpp"
#include "superposition/objetivo_carriles.hpp"
#include "support/anillo_al_azar.hpp"
#include "support/bloques_geometria.hpp"

using namespace anillos;

namespace {

struct ConFiltro {
    const char* nombre;
    ObjetivoCarriles kernel, exacto;
    int ancho;
};

std::vector<ConFiltro> kernels_con_filtro() {
    std::vector<ConFiltro> k;
    if (carriles_del_procesador() >= Carriles::avx2)
        k.push_back({"avx2", objetivo_carriles_avx2, objetivo_carriles_avx2_exacto, 4});
    if (carriles_del_procesador() >= Carriles::avx512)
        k.push_back({"avx512", objetivo_carriles_avx512, objetivo_carriles_avx512_exacto, 8});
    return k;
}

// Columns of candidates in the kernels' layout, n of them, and both kernels' results.
struct Columnas {
    int n, atomos;
    std::vector<double> primero, candidatos;
    std::vector<float> angulos;

    Columnas(int columnas, int atomos_) : n(columnas), atomos(atomos_) {
        candidatos.resize(3 * static_cast<std::size_t>(atomos) * static_cast<std::size_t>(n));
        angulos.resize(static_cast<std::size_t>(n));
    }
    void poner(int c, const std::vector<float>& candidato, float gamma) {
        for (std::size_t e = 0; e < candidato.size(); ++e)
            candidatos[e * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)] = candidato[e];
        angulos[static_cast<std::size_t>(c)] = gamma;
    }
    // Expects the same value bits and marks from both kernels; returns how many were marked.
    int comparar(const ConFiltro& k) const {
        std::vector<float> valores(static_cast<std::size_t>(n)), valores_exactos(static_cast<std::size_t>(n));
        std::vector<unsigned char> dudosos(static_cast<std::size_t>(n), 7),
            dudosos_exactos(static_cast<std::size_t>(n), 7);
        k.kernel(primero.data(), candidatos.data(), n, angulos.data(), valores.data(), dudosos.data(), n, atomos);
        k.exacto(primero.data(), candidatos.data(), n, angulos.data(), valores_exactos.data(), dudosos_exactos.data(),
                 n, atomos);
        int marcados = 0;
        for (std::size_t c = 0; c < static_cast<std::size_t>(n); ++c) {
            EXPECT_EQ(dudosos[c], dudosos_exactos[c]) << k.nombre << " column " << c << " angle " << angulos[c];
            EXPECT_EQ(bits(valores[c]), bits(valores_exactos[c]))
                << k.nombre << " column " << c << " angle " << angulos[c] << ": " << valores[c] << " vs "
                << valores_exactos[c];
            marcados += dudosos_exactos[c];
        }
        return marcados;
    }
};

// Random rings, the first ring itself (zero and exact differences), the first ring moved by
// a few float units (tiny differences, exact squares), at random and at special angles, in
// 56 columns: a whole block of groups and a shorter last one on either kernel.
TEST(ObjetivoFiltroTest, RandomColumnsGetTheExactKernelsValuesAndMarks) {
    std::mt19937 azar(29);
    std::uniform_real_distribution<float> angulo(-0.0001f, 6.2833f);
    std::uniform_int_distribution<int> unidades(-3, 3);
    const float especiales[] = {0.0f, -0.0f, 1e-7f, 1.5707964f, 3.1415927f, 4.712389f, 6.2831855f, 0x1p-37f};
    for (const ConFiltro& k : kernels_con_filtro()) {
        const CuentaFiltro antes = cuenta_filtro();
        int marcados = 0, total = 0;
        for (int atomos : {3, 5, 6, 7, 8}) {
            for (int vez = 0; vez < 40; ++vez) {
                const std::vector<float> primero = bloque_al_azar(atomos, azar, 0.5, 0.3, {0.1, 0.05, 0.03});
                Columnas columnas(56, atomos);
                columnas.primero.assign(primero.begin(), primero.end());
                for (int c = 0; c < columnas.n; ++c) {
                    std::vector<float> candidato = primero;
                    if (c % 4 == 1) {
                        for (float& x : candidato)
                            for (int u = unidades(azar); u != 0; u += u > 0 ? -1 : 1)
                                x = std::nextafter(x, u > 0 ? 2.0f : -2.0f);
                    } else if (c % 4 >= 2) {
                        candidato = bloque_al_azar(atomos, azar, 0.5, 0.3, {0.1, 0.05, 0.03});
                    }
                    columnas.poner(c, candidato, c % 7 == 0 ? especiales[(c / 7) % 8] : angulo(azar));
                }
                marcados += columnas.comparar(k);
                total += columnas.n;
            }
        }
        const CuentaFiltro despues = cuenta_filtro();
        const std::int64_t grupos = despues.grupos - antes.grupos, rehechos = despues.rehechos - antes.rehechos;
        std::printf("[ figure   ] %s: %lld of %lld groups handed to the exact kernel, %d of %d values marked\n",
                    k.nombre, static_cast<long long>(rehechos), static_cast<long long>(grupos), marcados, total);
        // Both ways through the kernel were taken.
        EXPECT_GT(rehechos, 0) << k.nombre;
        EXPECT_LT(rehechos, grupos) << k.nombre;
    }
}

// Rounding a double to float on its bits keeps 24 significant bits, which is wrong below
// float's normal range, where float keeps fewer. Only the first square of an atom,
// w0 = d0^2, can get there while the sum of two squares stays normal: the first ring's
// first coordinate 0 and a turned coordinate u0 = float(x cos) + y sin that all but cancels.
// Such an atom, with d1 = k units of u1's float and d2 = 0, whose value on the bits would
// differ from the exact one, found by a small search: the quick pass must hand it over.
struct CuadradoDiminuto {
    float gamma;
    std::vector<float> primero, candidato;
};

// How far the double v lies from the float midpoint of its binade, in units of its last place.
std::int64_t desde_el_medio(double v) {
    return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(v) & ((std::uint64_t{1} << 29) - 1)) -
           (std::int64_t{1} << 28);
}

// To nearest on the 29 dropped bits, ties away from zero, as on the bits.
double en_24_cifras(double v) {
    const auto b = std::bit_cast<std::uint64_t>(v) + (std::uint64_t{1} << 28);
    return std::bit_cast<double>(b & ~((std::uint64_t{1} << 29) - 1));
}

CuadradoDiminuto cuadrado_diminuto() {
    const float gamma = 0.7f;
    const float c = static_cast<float>(std::cos(static_cast<double>(gamma)));
    const float s = static_cast<float>(std::sin(static_cast<double>(gamma)));
    for (std::uint32_t X = 1u << 23; X < (1u << 24); X += 7) {
        const float x = std::ldexp(static_cast<float>(X), -59);  // in [2^-36, 2^-35)
        const float x_c = static_cast<float>(static_cast<double>(x) * c);
        const float x_s = static_cast<float>(static_cast<double>(x) * s);
        const float y = static_cast<float>(-static_cast<double>(x_c) / s);
        for (int paso = -2; paso <= 2; ++paso) {
            float y_p = y;
            for (int p = 0; p < std::abs(paso); ++p) y_p = std::nextafter(y_p, paso < 0 ? 0.0f : -1.0f);
            const double u0 = static_cast<double>(x_c) + static_cast<double>(y_p) * s;
            const double d0 = 0.0 - static_cast<float>(u0);
            const double w0 = d0 * d0;
            if (!(w0 > 0x1p-150 && w0 < 0x1p-130) || static_cast<double>(static_cast<float>(w0)) == en_24_cifras(w0))
                continue;
            const float u1 = static_cast<float>(static_cast<double>(y_p) * c - x_s);
            for (int k = 1; k <= 8; ++k) {
                const float p1 = u1 + static_cast<float>(k) * (std::nextafter(u1, 1.0f) - u1);
                const double d1 = static_cast<double>(p1) - u1;
                const float s1 = static_cast<float>(static_cast<float>(w0) + d1 * d1);
                const double w1_bits = en_24_cifras(w0) + d1 * d1;
                const double raiz_bits = std::sqrt(static_cast<double>(static_cast<float>(w1_bits)));
                // The value on the bits must be one the quick pass would vouch for.
                if (std::llabs(desde_el_medio(w1_bits)) < 1000 || std::llabs(desde_el_medio(raiz_bits)) < 1000)
                    continue;
                const float media = static_cast<float>(std::sqrt(static_cast<double>(s1)));
                if (media != static_cast<float>(raiz_bits)) return {gamma, {0.0f, p1, 0.5f}, {x, y_p, 0.5f}};
            }
        }
    }
    ADD_FAILURE() << "no atom with such a first square";
    return {0.0f, {}, {}};
}

class ObjetivoFiltroEstadoTest : public EstadoBusqueda {};

TEST_F(ObjetivoFiltroEstadoTest, AFirstSquareBelowFloatsNormalRangeIsHandedOver) {
    const CuadradoDiminuto caso = cuadrado_diminuto();
    ASSERT_FALSE(caso.primero.empty());
    preparar(1);
    p_If1 = caso.primero.data();
    for (std::size_t e = 0; e < 3; ++e) If2cond[e] = caso.candidato[e];
    const float escalar = d_gamma(caso.gamma);
    for (const ConFiltro& k : kernels_con_filtro()) {
        Columnas columnas(k.ancho, 1);
        columnas.primero.assign(caso.primero.begin(), caso.primero.end());
        for (int c = 0; c < k.ancho; ++c) columnas.poner(c, caso.candidato, caso.gamma);
        EXPECT_EQ(columnas.comparar(k), 0) << k.nombre << ": the exact kernel vouches for it";
        std::vector<float> valores(static_cast<std::size_t>(k.ancho));
        std::vector<unsigned char> dudosos(static_cast<std::size_t>(k.ancho));
        k.kernel(columnas.primero.data(), columnas.candidatos.data(), k.ancho, columnas.angulos.data(), valores.data(),
                 dudosos.data(), k.ancho, 1);
        EXPECT_EQ(bits(valores[0]), bits(escalar)) << k.nombre;
    }
}

}  // namespace
