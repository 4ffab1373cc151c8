// Coordinate blocks of test rings, their bit patterns, and the work blocks of the normalisation chain.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "state/estado.hpp"
#include "support/estado_de_prueba.hpp"

using namespace anillos;

// Sets N and points `cartesian`, `intrinsic` and `If` (room for `moleculas` slots) at
// blocks of this fixture, filled with NaN so that an element never written shows;
// gives the state back afterwards.
class BloquesGeometria : public ::testing::Test {
protected:
    void preparar(int atomos, int moleculas = 1) {
        estado.reset();
        estado = std::make_unique<EstadoDePrueba>(atomos, moleculas);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::size_t bloque = 3 * static_cast<std::size_t>(atomos);
        std::fill(cartesian, cartesian + bloque, nan);
        std::fill(intrinsic, intrinsic + bloque, nan);
        std::fill(If, If + bloque * static_cast<std::size_t>(moleculas), nan);
    }

    void TearDown() override { estado.reset(); }

    std::unique_ptr<EstadoDePrueba> estado;
};

// The bit pattern of a float: exact comparisons that tell -0 from +0 and show every ulp.
inline std::uint32_t bits(float valor) { return std::bit_cast<std::uint32_t>(valor); }

// A rigid motion x -> R x + t (R a rotation or a reflection), in double precision.
struct Movimiento {
    double R[3][3];
    double t[3];
};

inline Movimiento sin_mover() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}}; }

// Rotation by `grados` about the axis (ex, ey, ez) (Rodrigues), then translation t.
inline Movimiento rotacion(double ex, double ey, double ez, double grados, double tx = 0, double ty = 0,
                           double tz = 0) {
    const double l = std::sqrt(ex * ex + ey * ey + ez * ez);
    const double k[3] = {ex / l, ey / l, ez / l};
    const double c = std::cos(grados * std::numbers::pi / 180), s = std::sin(grados * std::numbers::pi / 180);
    Movimiento m{};
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) m.R[r][q] = (r == q ? c : 0.0) + (1 - c) * k[r] * k[q];
    m.R[0][1] -= s * k[2];
    m.R[0][2] += s * k[1];
    m.R[1][0] += s * k[2];
    m.R[1][2] -= s * k[0];
    m.R[2][0] -= s * k[1];
    m.R[2][1] += s * k[0];
    m.t[0] = tx;
    m.t[1] = ty;
    m.t[2] = tz;
    return m;
}

// Reflection through the plane through the origin with normal (vx, vy, vz).
inline Movimiento reflexion(double vx, double vy, double vz) {
    const double l = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double v[3] = {vx / l, vy / l, vz / l};
    Movimiento m{};
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q) m.R[r][q] = (r == q ? 1.0 : 0.0) - 2 * v[r] * v[q];
    return m;
}

// Applies the motion to every atom of a block (double precision, one rounding to float).
inline std::vector<float> mover(const std::vector<float>& atomos, const Movimiento& m) {
    std::vector<float> r(atomos.size());
    for (std::size_t a = 0; a < atomos.size() / 3; ++a)
        for (int q = 0; q < 3; ++q)
            r[3 * a + q] = static_cast<float>(m.R[q][0] * atomos[3 * a] + m.R[q][1] * atomos[3 * a + 1] +
                                              m.R[q][2] * atomos[3 * a + 2] + m.t[q]);
    return r;
}

// A puckered ring of `n` atoms in the xy plane: atom i at angle 360 i / n degrees
// counter-clockwise seen from +z (clockwise when `sentido` is -1), at distance rho
// from the z axis and height alturas[i % alturas.size()].
inline std::vector<float> anillo(int n, double rho, std::vector<double> alturas = {0.0}, int sentido = 1) {
    std::vector<float> r(3 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double fase = 2 * std::numbers::pi * sentido * i / n;
        r[3 * i] = static_cast<float>(rho * std::cos(fase));
        r[3 * i + 1] = static_cast<float>(rho * std::sin(fase));
        r[3 * i + 2] = static_cast<float>(alturas[i % alturas.size()]);
    }
    return r;
}

// The same ring numbered from atom `primero` onwards, in the opposite direction when `sentido` is -1.
inline std::vector<float> renumerar(const std::vector<float>& atomos, int primero, int sentido) {
    const int n = static_cast<int>(atomos.size() / 3);
    std::vector<float> r(atomos.size());
    for (int i = 0; i < n; ++i) {
        const int viejo = ((primero + sentido * i) % n + n) % n;
        for (int q = 0; q < 3; ++q) r[3 * i + q] = atomos[3 * viejo + q];
    }
    return r;
}

// An irregular puckered six-ring in its own frame: centred, mean plane near z = 0,
// bonds of about 1, no symmetry that another condition could exploit.
inline std::vector<float> anillo_plegado() {
    const double fase[6] = {0.00, 1.09, 2.05, 3.17, 4.21, 5.20};
    const double radio[6] = {1.02, 0.97, 1.05, 0.95, 1.01, 0.99};
    const double altura[6] = {0.24, -0.27, 0.22, -0.25, 0.29, -0.21};
    std::vector<float> P(18);
    double centro[3] = {0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        centro[0] += radio[k] * std::cos(fase[k]) / 6;
        centro[1] += radio[k] * std::sin(fase[k]) / 6;
        centro[2] += altura[k] / 6;
    }
    for (int k = 0; k < 6; ++k) {
        P[3 * k] = static_cast<float>(radio[k] * std::cos(fase[k]) - centro[0]);
        P[3 * k + 1] = static_cast<float>(radio[k] * std::sin(fase[k]) - centro[1]);
        P[3 * k + 2] = static_cast<float>(altura[k] - centro[2]);
    }
    return P;
}

// An irregular puckered six-ring, roughly centred, bonds of about 1.
inline const std::vector<float> anillo_irregular = {
    1.02f,  0.05f,   0.23f,  0.47f,  0.93f,  -0.26f, -0.55f, 0.85f,  0.21f,
    -0.98f, -0.07f, -0.24f, -0.45f, -0.88f, 0.27f,  0.51f,  -0.86f, -0.22f,
};

// A ring of `n` atoms whose atom k has the distinct coordinates (k + 1, -(k + 1) / 8,
// 10 + k / 4), so that every value identifies its atom and every sign change shows.
inline std::vector<float> anillo_etiquetado(int n) {
    std::vector<float> P(3 * static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        P[3 * k] = static_cast<float>(k + 1);
        P[3 * k + 1] = -static_cast<float>(k + 1) / 8.0f;
        P[3 * k + 2] = 10.0f + static_cast<float>(k) / 4.0f;
    }
    return P;
}
