// How anillos rounds: the one place that fixes the arithmetic behind every printed digit.
//
// Every expression is evaluated with a 64-bit significand (x87 extended precision,
// `long double` with g++ on x86-64 Linux) and rounded to single precision once, when
// its result is stored in a `float`. Running sums are `float` variables, so each
// partial sum is rounded. Sine, cosine, power and square root are the `<cmath>`
// double-precision functions, called with arguments rounded to double.
//
// In practice: convert the operands of an expression to `long double` explicitly
// (plain `float` expressions would round after every operation), store to `float`
// where the value is stored, and never build with flags that contract or reassociate
// floating point (the build passes -ffp-contract=off and no fast-math option).
#pragma once

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64,
              "anillos needs long double with a 64-bit significand (x87 extended precision)");
static_assert(FLT_MANT_DIG == 24 && DBL_MANT_DIG == 53, "IEEE single and double precision expected");

using extendido = long double;
