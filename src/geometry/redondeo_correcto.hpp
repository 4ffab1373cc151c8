// Sine and cosine of the normalisation chain by their correctly rounded values, the same on every machine.
#pragma once

namespace anillos {

// The exact cosine (sine) of x rounded to double and then to float. The library's value
// decides when it lies far from a float rounding boundary; otherwise MPFR computes it.
float coseno_float(double x);
float seno_float(double x);

// The exact cosine (sine) of x rounded to double, by MPFR: the slow path of the chain.
double coseno_mpfr(double x);
double seno_mpfr(double x);

// The doubles `margen_biblioteca` units in the last place below and above r. The library's
// sine and cosine are trusted to within one unit; whatever lies between these two is
// a candidate for the correctly rounded double.
constexpr int margen_biblioteca = 2;
double debajo(double r);
double encima(double r);

// For tests: `siempre_mpfr` sends every call of the calling thread to MPFR, and
// `usos_mpfr` counts the calls that went there.
extern thread_local bool siempre_mpfr;
extern thread_local long usos_mpfr;

}  // namespace anillos
