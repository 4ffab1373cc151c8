// Work blocks of the normalisation chain for one test, and the rings the tests are built from.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

#include "state/estado.hpp"

// Sets N and points `cartesian`, `intrinsic` and `If` (room for `moleculas` slots) at
// blocks of this fixture, filled with NaN so that an element never written shows;
// gives the state back afterwards.
class BloquesGeometria : public ::testing::Test {
protected:
    void preparar(int atomos, int moleculas = 1) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        N = atomos;
        const std::size_t bloque = 3 * static_cast<std::size_t>(atomos);
        bloque_cartesiano.assign(bloque, nan);
        bloque_intrinseco.assign(bloque, nan);
        almacen.assign(bloque * static_cast<std::size_t>(moleculas), nan);
        cartesian = bloque_cartesiano.data();
        intrinsic = bloque_intrinseco.data();
        If = almacen.data();
    }

    void TearDown() override {
        cartesian = nullptr;
        intrinsic = nullptr;
        If = nullptr;
        N = 0;
    }

    std::vector<float> bloque_cartesiano;
    std::vector<float> bloque_intrinseco;
    std::vector<float> almacen;
};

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
