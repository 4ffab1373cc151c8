// How anillos rounds: the one place that fixes the arithmetic behind every printed digit.
//
// The rule: the output is a function of the input alone, the same bytes on every machine,
// every build and every C library.
//
// Every expression is evaluated with a 64-bit significand (x87 extended precision,
// `long double` with g++ on x86-64 Linux) and rounded to single precision once, when
// its result is stored in a `float`. Running sums are `float` variables, so each
// partial sum is rounded. The library calls are defined by their correctly rounded
// results, never by what one C library happens to return:
//  - a square is the product x * x in double, written as such (correctly rounded);
//  - a power of one half is `std::sqrt` in double (IEEE 754 rounds it correctly on
//    every machine; `std::pow(s, 0.5)` does not, and glibc's differs between CPUs);
//  - a sine or cosine is the exact value rounded to double, and then to float where
//    the value is stored. In the angle search the argument is a float of
//    [-0.0001, 6.2833], where glibc's `sin` and `cos` were checked against MPFR for
//    every such float (tools/comprobar-redondeo). In the normalisation chain the
//    arguments are doubles: the library's value is used when it lies far from where its
//    rounding matters, and MPFR computes the rare rest (geometry/redondeo_correcto.hpp).
//
// In practice: convert the operands of an expression to `extendido` explicitly (plain
// `float` expressions would round after every operation), store to `float` where the
// value is stored, write constants as float or double values (never `long double`
// literals: elsewhere than on x86-64 they are not the extended format), take absolute
// values, square roots, maxima and powers of two of `extendido` with the functions below,
// and never build with flags that contract or reassociate floating point or drop signed
// zeros: the build passes -ffp-contract=off, refuses fast-math and its parts (one of them,
// -fno-signed-zeros, lets g++ turn pow(s, 0.5) into a square root on its own), and this
// header refuses them as well.
//
// `extendido` is the x87 unit's `long double` on x86-64, and elsewhere the same arithmetic
// in software (state/extendido_programado.hpp), checked against the hardware bit for bit
// (tools/comprobar_extendido.cpp). ANILLOS_EXTENDIDO_PROGRAMADO builds the software one on
// x86-64 too, to compare the two builds' output on one machine.
#pragma once

#include <cfloat>
#include <cmath>

#include "state/extendido_programado.hpp"

namespace anillos {

static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "IEEE single and double precision expected");

// g++ sets __GCC_IEC_559 to 0 under any of these; clang sets only the first two.
#if defined(__FAST_MATH__) || __FINITE_MATH_ONLY__ || defined(__NO_SIGNED_ZEROS__) || \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || (defined(__GCC_IEC_559) && __GCC_IEC_559 == 0)
#error "anillos must not be built with fast-math or any of its parts (-fno-signed-zeros, -ffinite-math-only, ...)"
#endif

#if defined(__x86_64__) && !defined(ANILLOS_EXTENDIDO_PROGRAMADO)
static_assert(LDBL_MANT_DIG == 64, "long double on x86-64 is the x87 extended format");
#define ANILLOS_EXTENDIDO_X87 1
using extendido = long double;
inline extendido absoluto(extendido x) { return std::fabs(x); }
inline extendido raiz_cuadrada(extendido x) { return std::sqrt(x); }
inline extendido maximo(extendido a, extendido b) { return std::fmax(a, b); }
inline extendido escalado(extendido x, int n) { return std::ldexp(x, n); }  // x times 2^n
#else
#define ANILLOS_EXTENDIDO_X87 0
using extendido = ExtendidoProgramado;
#endif

}  // namespace anillos
