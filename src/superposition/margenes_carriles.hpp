// The margins of the lanes' exactness argument, each beside its derivation.
//
// The lanes compute in double what the scalar path evaluates with a 64-bit significand and
// rounds to float where it stores it (state/precision.hpp). A float the lanes form is the
// scalar one when the double it comes from is exact, or lies far enough from every float
// rounding boundary that its error cannot carry it across; a lane that cannot show this is
// handed to the scalar path. These are the numbers that argument rests on. The kernels of
// the objective (objetivo_avx2.cpp, objetivo_sse2.cpp) and the Brent lanes (brent_avx2.cpp)
// take them from here, and the tests place values at their edges.
//
// Only constants: nothing here may become code shared by files built for other instruction sets.
#pragma once

#include <bit>
#include <cstdint>

namespace anillos {

// ---- Rounding a double to float ----

// A double's significand field has 52 bits and a float's 23: rounding a double that lies in
// float's normal range to float drops its 29 low bits, and a float midpoint (a tie) has
// them at exactly 2^28.
constexpr int bits_caidos = 52 - 23;
constexpr std::int64_t mascara_caidos = (std::int64_t{1} << bits_caidos) - 1;
constexpr std::int64_t medio_float = std::int64_t{1} << (bits_caidos - 1);

// ---- The objective kernels ----

// The midpoint window, in units of the last place of the double. Against the scalar path's
// extended value, each double that a kernel rounds to a stored float is off by at most:
// the sine and cosine, 1 ulp (SLEEF's bound; the scalar path takes the correctly rounded
// double, within 1/2); a sum of exact products, 1/2 (one rounding); a square of a rounded
// difference and its sum with a float, 2; the square root, none (both paths take the
// correctly rounded double); the running total and the mean, 1/2. So no error reaches
// 3 ulps, and a double at least this far from every float midpoint rounds to the float
// the scalar path stores: more than ten times the largest error.
constexpr std::int32_t ventana_medio_ulps = 32;

// The watch on a double: with d its 29 dropped bits, d lies in the window
// [medio_float - ventana, medio_float + ventana] exactly when the unsigned 32-bit
// difference d - inicio_vigia is at most anchura_vigia.
constexpr std::int32_t inicio_vigia = static_cast<std::int32_t>(medio_float) - ventana_medio_ulps;
constexpr std::uint32_t anchura_vigia = 2 * ventana_medio_ulps;
static_assert(inicio_vigia > 0 && anchura_vigia < medio_float, "the window must lie inside the dropped bits");

// A value with at most 26 significant bits squares exactly in double (2 * 26 <= 53): its 27
// low bits (52 - 25 stored after the leading one) are zero. Such a square, and a sum of
// them that double holds exactly, is the scalar value, so the kernels need not watch it.
constexpr int cifras_cuadrado_exacto = 26;
constexpr std::int64_t mascara_cuadrado_exacto = (std::int64_t{1} << (52 - (cifras_cuadrado_exacto - 1))) - 1;
// The kernels read both sets of low bits in the low 32-bit half of each lane.
static_assert(mascara_caidos >> 32 == 0 && mascara_cuadrado_exacto >> 32 == 0);

// The range of a nonzero coordinate (and of the cosine and sine) for which the bounds above
// hold. From below: a product of two such values is a multiple of 2^(-36-23) * 2^(-36-23),
// so a nonzero sum of a float and such a product, the turned coordinate, is at least
// 2^-118: in float's normal range (from 2^-126), where the window reads its midpoint.
// From above: a difference is below 2^37 and a sum of three squares below 2^76, far from
// float's largest value (2^128), so nothing overflows.
constexpr double coordenada_minima = 0x1p-36;
constexpr double coordenada_maxima = 0x1p36;

// The least sum of two squares of an atom (over the atoms) that the kernels take: 2^6 above
// float's least normal value, so the partial sums and their roundings stay normal, where
// the window holds; a smaller one sends the value to the scalar path.
constexpr double suma_minima_carriles = 0x1p-120;

// ---- The quick pass of the AVX2 and AVX-512 kernels ----

// The quick pass rounds a double to float on its bits: it adds medio_float + ventana_filtro
// to them and clears the dropped ones. With d the dropped bits, the add carries into the kept
// bits exactly when d >= medio_float - ventana_filtro, so the result is the nearest float (d
// below medio_float rounds down, above it up) for every d outside
// [medio_float - ventana_filtro, medio_float + ventana_filtro); and d lies inside that interval
// exactly when the dropped bits of the sum are below 2 ventana_filtro, which for a power of two
// is one test of the bits from log2(2 ventana_filtro) up. A lane that meets such a value, a
// tie among them, goes to the exact kernel; the interval contains the exact kernel's window,
// so every value that kernel would mark, or would decide by its exemptions (exact squares
// and sums, which it rounds right even on a tie), is handed to it. The sign bit is left
// alone, so a negative value rounds as its magnitude; a carry into the exponent gives the
// least float of the next binade, as it should; zero, of either sign, stays itself.
constexpr std::int64_t ventana_filtro = 64;
static_assert(std::has_single_bit(static_cast<std::uint64_t>(ventana_filtro)), "one test of the high dropped bits");
static_assert(ventana_filtro > ventana_medio_ulps, "the quick pass's window must contain the exact kernel's");
static_assert(2 * ventana_filtro < medio_float, "the window must lie inside the dropped bits");
constexpr std::int64_t mascara_filtro = mascara_caidos & ~(2 * ventana_filtro - 1);

// The first square w0 = d0^2 is rounded with ties down instead: adding medio_float - 1 carries
// exactly when d > medio_float, the nearest float for every d but the tie. That is the tie
// of an exact square (d0 of at most cifras_cuadrado_exacto bits), which the exact kernel
// rounds right and does not watch, and which close rings give often: d0 = m 2^e with m odd
// and below 2^26, so m^2 has at most 52 bits and w0's significand is even; a tie needs m^2
// of 25 bits, whose kept part (m^2 - 1) / 2 is a multiple of 4 (an odd square is 1 modulo
// 8): even, so to nearest even is down. The quick pass then watches w0 only where the
// exact kernel does, and rounds every exact square as it does.
constexpr std::int64_t empate_abajo = medio_float - 1;

// That rounding holds for a double whose float lies in float's normal range. By the range of
// the coordinates above, the products, turned coordinates, square roots, totals and means
// are normal; the cosine and sine are held to it by coordenada_minima, the sums w1 and w2 by
// suma_minima_carriles. The one value that can fall below is the first square w0 = d0^2 (a
// zero first coordinate of the first ring and a turned one near zero give a tiny d0). The
// quick pass keeps the least w0 instead of the least sum: w1 = float(w0) + d1^2 is at least
// float(w0), and rounding is monotone, so a least w0 of suma_minima_carriles or more keeps
// every w0 and every w1 there; a smaller one (an exact zero too) goes to the exact kernel.

// ---- The Brent lanes ----

// The exact range: a difference of two floats whose magnitudes lie in [2^-26, 8] is exact
// in double, for their exponents lie at most 29 apart (24 + 29 = 53 bits). With every
// abscissa and value of a search in it, the differences of the parabola are exact.
constexpr float exacto_desde = 0x1p-26f;
constexpr float exacto_hasta = 8.0f;

// The Brent step's radius, relative to the magnitudes that entered a result. A double
// result of a few operations on exact differences carries an error below 2^-51 of those
// magnitudes, the extended result far less; when every value within this radius rounds to
// the same float, that float is the scalar one, and a comparison with a wider gap goes the
// same way on both paths. 2^-47 is sixteen times the error.
constexpr double radio_relativo_brent = 0x1p-47;

// The step shorter than t1, x +- t1, is exact in double when t1 > 2^-21 |x| (the two lie at
// most 22 binades apart: 24 + 22 < 53), so its rounding through double is the float sum
// the lanes form; t1 = tol |x| + 1e-10 keeps that for any tolerance of at least this.
constexpr float tolerancia_minima_brent = 0x1p-21f;

// Below float's normal range (from 2^-126) halving and doubling are no longer exact, and a
// product no longer has its midpoints where the 29 dropped bits say. The lanes send a
// search to the scalar step when:
//  - |a + b| < 2^-124: the midpoint m = (a + b) / 2 could fall below 2^-125;
//  - |q - r| < 2^-125 (and q != r): 2 (q - r) rounded once equals q - r rounded and then
//    doubled only while q - r is normal;
//  - |e| < 2^-100 for a golden-section step: 0.381966 e would approach the edge; from
//    2^-100 it is at least 2^-102, well inside.
// A search that goes on never meets the first with a nonzero sum, nor the third (its
// interval would be far below t2 >= 2e-10, so the stopping test ends it), nor the second
// with its values in the exact range (q and r are then zero or floats of at least 2^-98,
// multiples of 2^-121). A zero sum a = -b does come, and is exact on both paths. So these
// guard the argument, and no fault in them can change a step a test can see.
constexpr float umbral_suma_extremos = 0x1p-124f;
constexpr float umbral_diferencia_parabola = 0x1p-125f;
constexpr float umbral_paso_aureo = 0x1p-100f;

}  // namespace anillos
