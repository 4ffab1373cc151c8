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
// In practice: convert the operands of an expression to `long double` explicitly
// (plain `float` expressions would round after every operation), store to `float`
// where the value is stored, and never build with flags that contract or reassociate
// floating point or drop signed zeros: the build passes -ffp-contract=off, refuses
// fast-math and its parts (one of them, -fno-signed-zeros, lets g++ turn pow(s, 0.5)
// into a square root on its own), and this header refuses them as well.
#pragma once

#include <cfloat>

namespace anillos {

static_assert(LDBL_MANT_DIG == 64,
              "anillos needs long double with a 64-bit significand (x87 extended precision)");
static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "IEEE single and double precision expected");

// g++ sets __GCC_IEC_559 to 0 under any of these; clang sets only the first two.
#if defined(__FAST_MATH__) || __FINITE_MATH_ONLY__ || defined(__NO_SIGNED_ZEROS__) || \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || (defined(__GCC_IEC_559) && __GCC_IEC_559 == 0)
#error "anillos must not be built with fast-math or any of its parts (-fno-signed-zeros, -ffinite-math-only, ...)"
#endif

using extendido = long double;

}  // namespace anillos
