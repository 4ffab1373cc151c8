// Sine and cosine of the normalisation chain by their correctly rounded values, the same on every machine.
#include "geometry/redondeo_correcto.hpp"

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace anillos {

thread_local bool siempre_mpfr = false;
thread_local long usos_mpfr = 0;

namespace {

using funcion_mpfr = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// MPFR works in 53 bits here, so the one rounding is to double. Its exponent range is
// wider than double's: below 2^-1000 the sine is x itself and the cosine 1 (to double),
// which keeps subnormal results from being rounded twice.
double con_mpfr(funcion_mpfr f, double x, double casi_cero) {
    ++usos_mpfr;
    if (std::fabs(x) < 0x1p-1000) return casi_cero;
    mpfr_t argumento, resultado;
    mpfr_init2(argumento, 53);
    mpfr_init2(resultado, 53);
    mpfr_set_d(argumento, x, MPFR_RNDN);
    f(resultado, argumento, MPFR_RNDN);
    const double r = mpfr_get_d(resultado, MPFR_RNDN);
    mpfr_clear(argumento);
    mpfr_clear(resultado);
    return r;
}

// The float of the correctly rounded double lies between the floats of the two ends
// of the library value's margin; when they are the same float, that is the answer.
float a_float(double biblioteca, double (*lento)(double), double x) {
    if (!siempre_mpfr) {
        // Bit for bit, so that +0 and -0 are told apart.
        const auto bits = [](double r) { return std::bit_cast<std::uint32_t>(static_cast<float>(r)); };
        const std::uint32_t f = bits(biblioteca);
        if (bits(debajo(biblioteca)) == f && bits(encima(biblioteca)) == f) return static_cast<float>(biblioteca);
    }
    return static_cast<float>(lento(x));
}

}  // namespace

double debajo(double r) {
    for (int k = 0; k < margen_biblioteca; ++k) r = std::nextafter(r, -std::numeric_limits<double>::infinity());
    return r;
}

double encima(double r) {
    for (int k = 0; k < margen_biblioteca; ++k) r = std::nextafter(r, std::numeric_limits<double>::infinity());
    return r;
}

double coseno_mpfr(double x) { return con_mpfr(mpfr_cos, x, 1.0); }

double seno_mpfr(double x) { return con_mpfr(mpfr_sin, x, x); }

float coseno_float(double x) { return a_float(std::cos(x), coseno_mpfr, x); }

float seno_float(double x) { return a_float(std::sin(x), seno_mpfr, x); }

}  // namespace anillos
