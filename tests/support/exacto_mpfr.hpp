// The correctly rounded oracle of the tests: a function of MPFR in 256 bits, rounded to double
// and then to float, as the program stores a library result.
#pragma once

#include <mpfr.h>

inline float exacto(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x) {
    mpfr_t a, r;
    mpfr_inits2(256, a, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    f(r, a, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
    return static_cast<float>(d);
}
