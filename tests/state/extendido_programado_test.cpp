// The software extended arithmetic: the x87 unit's results bit for bit, on the cases that
// decide a rounding and on drawn operands (the x87 unit itself on x86-64, MPFR everywhere).
#include "state/extendido_programado.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "support/operandos_extendido.hpp"

using namespace anillos;

namespace {

using X = ExtendidoProgramado;

// The sign and exponent word comes first here, the reverse of de_bits. Bit 15 is the sign and the
// low 15 bits are the exponent biased by 16383; the significand keeps its integer bit at bit 63,
// so 1 is 0x3FFF with 1 << 63.
X bits(std::uint16_t se, std::uint64_t m) { return X::de_bits(m, se); }

const X uno = bits(0x3FFF, 1ULL << 63);
const X mas_cero = bits(0x0000, 0), menos_cero = bits(0x8000, 0);
const X infinito = bits(0x7FFF, 1ULL << 63);
// What an invalid operation such as 0 / 0 must return. The sign bit is part of it, so a positive
// NaN with the same significand does not match.
const X nan_por_defecto = bits(0xFFFF, 0xC000000000000000ULL);
const X mayor_finito = bits(0x7FFE, ~0ULL);
const X menor_normal = bits(0x0001, 1ULL << 63), menor_subnormal = bits(0x0000, 1);

// One operation; a conversion gives its bits as a significand.
X aplicar(char op, X a, X b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/': return a / b;
        case 'r': return raiz_cuadrada(a);
        // The result's raw bits travel in the significand under a zero sign and exponent word, so
        // conversions are compared by the same call as arithmetic. b is unused from the square
        // root down.
        case 'f': return X::de_bits(std::bit_cast<std::uint32_t>(static_cast<float>(a)), 0);
        case 'd': return X::de_bits(std::bit_cast<std::uint64_t>(static_cast<double>(a)), 0);
        // Reached by 'i' in the table. A negative integer shows as two's complement, so -2 becomes
        // 2^64 - 2.
        default: return X::de_bits(static_cast<std::uint64_t>(static_cast<std::int64_t>(a)), 0);
    }
}

#if defined(__x86_64__)
X aplicar_x87(char op, X a, X b) {
    const long double x = como_x87(a), y = como_x87(b);
    switch (op) {
        case '+': return de_x87(x + y);
        case '-': return de_x87(x - y);
        case '*': return de_x87(x * y);
        case '/': return de_x87(x / y);
        case 'r': return de_x87(std::sqrt(x));
        case 'f': return X::de_bits(std::bit_cast<std::uint32_t>(static_cast<float>(x)), 0);
        case 'd': return X::de_bits(std::bit_cast<std::uint64_t>(static_cast<double>(x)), 0);
        default: {
            std::int64_t n = 0;
            long double v = x;
            // Stores the top of the x87 stack truncated, whatever the rounding mode, and pops it,
            // which is why st is listed as clobbered. Out of range it stores 1 << 63, which the
            // 2^63 case expects and where a C++ cast would be undefined.
            asm("fisttpll %0" : "=m"(n) : "t"(v) : "st");
            return X::de_bits(static_cast<std::uint64_t>(n), 0);
        }
    }
}
#endif

struct Caso {
    const char* que;
    char op;
    X a, b, esperado;
};

TEST(ExtendidoProgramado, RoundingDecidingCasesGiveTheX87Bits) {
    // One unit in the last place of 1 is 2^-63, so adding this to 1 lands exactly halfway between
    // two values.
    const X medio_ulp_de_uno = bits(0x3FBF, 1ULL << 63);     // 2^-64
    // Its square is 1 + 2^-31 + 2^-64, again a tie, and the even neighbour 1 + 2^-31 drops the
    // last term.
    const X uno_y_32 = bits(0x3FFF, 0x8000000080000000ULL);  // 1 + 2^-32
    const X nan_a = bits(0xFFFF, 0xC000000000001234ULL), nan_b = bits(0x7FFF, 0xC000000000001234ULL);
    // Three rows worked out: the least normal over 3 has the significand 2^63 / 3, which ends in
    // two thirds and rounds up to ...AB; 1.5 * 2^-1075 is three quarters of the least double and
    // rounds up to it; 1.5 times the least float subnormal ties between 1 and 2 and takes the even
    // 2.
    const Caso casos[] = {
        {"+0 + -0 is +0", '+', mas_cero, menos_cero, mas_cero},
        {"-0 + -0 is -0", '+', menos_cero, menos_cero, menos_cero},
        {"1 - 1 is +0", '-', uno, uno, mas_cero},
        {"-0 times 1 is -0", '*', menos_cero, uno, menos_cero},
        {"tie to even, down", '+', uno, medio_ulp_de_uno, uno},
        {"tie to even, up", '+', bits(0x3FFF, 0x8000000000000001ULL), medio_ulp_de_uno,
         bits(0x3FFF, 0x8000000000000002ULL)},
        {"just above a tie", '+', uno, bits(0x3FBF, 0x8000000000000001ULL), bits(0x3FFF, 0x8000000000000001ULL)},
        {"carry into the next binade", '+', bits(0x3FFF, ~0ULL), medio_ulp_de_uno, bits(0x4000, 1ULL << 63)},
        {"far below half a unit", '-', uno, bits(0x3F00, 0x8000000000000001ULL), uno},
        {"exact cancellation", '-', bits(0x3FFF, 0x8000000000000001ULL), uno, bits(0x3FC0, 1ULL << 63)},
        {"product on a tie", '*', uno_y_32, uno_y_32, bits(0x3FFF, 0x8000000100000000ULL)},
        {"product into the subnormals", '*', menor_normal, bits(0x3FFE, 1ULL << 63), bits(0x0000, 1ULL << 62)},
        {"half the least subnormal is +0", '*', menor_subnormal, bits(0x3FFE, 1ULL << 63), mas_cero},
        {"three quarters of it is itself", '*', menor_subnormal, bits(0x3FFE, 3ULL << 62), menor_subnormal},
        {"subnormal tie to even", '*', bits(0x0000, 3), bits(0x3FFE, 1ULL << 63), bits(0x0000, 2)},
        {"overflow to infinity", '+', mayor_finito, mayor_finito, infinito},
        {"quotient into the subnormals", '/', menor_normal, bits(0x4000, 0xC000000000000000ULL),
         bits(0x0000, 0x2AAAAAAAAAAAAAABULL)},
        {"inf - inf", '-', infinito, infinito, nan_por_defecto},
        {"0 times inf", '*', mas_cero, infinito, nan_por_defecto},
        {"0 / 0", '/', mas_cero, menos_cero, nan_por_defecto},
        {"1 / -0", '/', uno, menos_cero, -infinito},
        {"square root of 2", 'r', bits(0x4000, 1ULL << 63), uno, bits(0x3FFF, 0xB504F333F9DE6484ULL)},
        {"square root of -0", 'r', menos_cero, uno, menos_cero},
        {"square root of -1", 'r', -uno, uno, nan_por_defecto},
        {"of two NaNs the larger significand", '+', bits(0x7FFF, 0xC000000000000001ULL),
         bits(0xFFFF, 0xC000000000000002ULL), bits(0xFFFF, 0xC000000000000002ULL)},
        {"of equal significands the positive", '*', nan_a, nan_b, nan_b},
        {"a NaN minus a number keeps its sign", '-', uno, nan_a, nan_a},
        {"float: the largest value is inf", 'f', mayor_finito, uno, bits(0, 0x7F800000)},
        {"float: 1 + 2^-24 ties to 1", 'f', bits(0x3FFF, 0x8000008000000000ULL), uno, bits(0, 0x3F800000)},
        {"float: just above it", 'f', bits(0x3FFF, 0x8000008000000001ULL), uno, bits(0, 0x3F800001)},
        {"float: half the least subnormal", 'f', bits(0x3F69, 1ULL << 63), uno, bits(0, 0)},
        {"float: a subnormal tie to even", 'f', bits(0x3F6A, 0xC000000000000000ULL), uno, bits(0, 2)},
        {"float: the default NaN", 'f', nan_por_defecto, uno, bits(0, 0xFFC00000)},
        {"double: 1 + 2^-53 ties to 1", 'd', bits(0x3FFF, 0x8000000000000400ULL), uno, bits(0, 0x3FF0000000000000ULL)},
        {"double: just above it", 'd', bits(0x3FFF, 0x8000000000000401ULL), uno, bits(0, 0x3FF0000000000001ULL)},
        {"double: a subnormal", 'd', bits(0x3BCD - 1, 0xC000000000000000ULL), uno, bits(0, 0x0000000000000001ULL)},
        {"integer: -2^63", 'i', bits(0xC03E, 1ULL << 63), uno, bits(0, 1ULL << 63)},
        {"integer: 2^63 is out of range", 'i', bits(0x403E, 1ULL << 63), uno, bits(0, 1ULL << 63)},
        {"integer: -0.75 truncates to 0", 'i', bits(0xBFFE, 0xC000000000000000ULL), uno, bits(0, 0)},
        {"integer: -2.5 truncates to -2", 'i', bits(0xC000, 0xA000000000000000ULL), uno,
         bits(0, static_cast<std::uint64_t>(-2))},
    };
    for (const Caso& c : casos) {
        const X r = aplicar(c.op, c.a, c.b);
        // Compared as bits, because a numeric comparison would accept +0 for -0 and could never
        // accept a NaN.
        EXPECT_TRUE(mismos_bits(r, c.esperado))
            << c.que << ": " << std::hex << r.signo_exponente() << ":" << r.significando();
#if defined(__x86_64__)
        // Checks the expected values themselves, so a wrong row is told apart from a wrong
        // software result.
        EXPECT_TRUE(mismos_bits(aplicar_x87(c.op, c.a, c.b), c.esperado))
            << c.que << " (the table against the x87 unit)";
#endif
    }
    // Integers and floats meet an extended value widened exactly.
    EXPECT_TRUE(mismos_bits(X(std::int64_t{-3}) * 0.5f + 1.5, mas_cero));
    // -(2^62 + 1) needs 63 significant bits, so a detour through double, which holds 53, would
    // lose the final 1.
    EXPECT_TRUE(mismos_bits(X(-(1LL << 62) - 1), bits(0xC03D, 0x8000000000000002ULL)));
}

TEST(ExtendidoProgramado, DrawnOperandsGiveTheX87UnitsBits) {
#if defined(__x86_64__)
    for (const ComparacionX87& c : comparacion_x87::todas) {
        // Each comparison starts a new generator from the same seed, so its operands do not depend
        // on how many the earlier ones drew.
        OperandosExtendido g(0xA11CE);
        char detalle[256];
        int distintos = 0;
        for (int i = 0; i < 200000; ++i)
            if (!c.probar(g, detalle, sizeof detalle) && distintos++ == 0) ADD_FAILURE() << c.nombre << ": " << detalle;
        EXPECT_EQ(distintos, 0) << c.nombre;
    }
#else
    GTEST_SKIP() << "no x87 unit on this processor";
#endif
}

// The extended format for MPFR: 64 bits, the x87 exponent range, subnormals by
// mpfr_subnormalize (the least subnormal is 2^-16445, 0.5 * 2^-16444 for MPFR).
class ExtendidoMpfr : public ::testing::Test {
protected:
    void SetUp() override {
        emin_ = mpfr_get_emin();
        emax_ = mpfr_get_emax();
        // MPFR keeps significands in [0.5, 1), so its exponents are one above the x87 ones: the
        // largest finite value is (1 - 2^-64) * 2^16384. The range is library state, not a
        // property of the variables, hence the saved limits that TearDown puts back.
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        // At 64 bits poner loads a finite operand exactly and an operation rounds to the full
        // significand width. The variadic list must end in a null mpfr_ptr.
        mpfr_inits2(64, a_, b_, r_, s_, static_cast<mpfr_ptr>(nullptr));
    }
    void TearDown() override {
        mpfr_clears(a_, b_, r_, s_, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    static bool finito(X x) { return (x.signo_exponente() & 0x7FFF) != 0x7FFF; }
    static void poner(mpfr_ptr m, X x) {
        const int e = x.signo_exponente() & 0x7FFF;
        // The significand counts as an integer, so another 63 comes off the exponent: 1 is 2^63 *
        // 2^(16383 - 16383 - 63). An exponent field of 0 has the scale of field 1.
        mpfr_set_ui_2exp(m, x.significando(), (e == 0 ? 1 : e) - 16383 - 63, MPFR_RNDN);
        if ((x.signo_exponente() & 0x8000) != 0) mpfr_neg(m, m, MPFR_RNDN);
    }
    // The rounded result in r_ against the software's, sign of zero included.
    bool igual(int inexacto, X sw) {
        // The order matters. mpfr_subnormalize rounds again, to the fewer bits a subnormal has,
        // and inexacto tells it which way the first rounding went; without that, a value first
        // rounded onto a tie could go the wrong way.
        inexacto = mpfr_check_range(r_, inexacto, MPFR_RNDN);
        mpfr_subnormalize(r_, inexacto, MPFR_RNDN);
        // The test passes finite operands and skips zero divisors and roots of negatives, so r_ is
        // never NaN here; a result that is not finite has to meet an infinity of the same sign.
        if (!finito(sw))
            return mpfr_inf_p(r_) != 0 && (mpfr_signbit(r_) != 0) == ((sw.signo_exponente() & 0x8000) != 0);
        poner(s_, sw);
        // mpfr_equal_p takes +0 and -0 as equal, so the signs are compared separately.
        return mpfr_equal_p(r_, s_) != 0 && mpfr_signbit(r_) == mpfr_signbit(s_);
    }
    mpfr_exp_t emin_ = 0, emax_ = 0;
    mpfr_t a_, b_, r_, s_;
};

TEST_F(ExtendidoMpfr, DrawnOperandsGiveTheCorrectlyRoundedResult) {
    OperandosExtendido g(0xB0B);
    int distintos = 0;
    for (int i = 0; i < 20000; ++i) {
        const X a = g.valor();
        const X b = i % 2 == 0 ? g.cercano(a) : g.valor();
        if (!finito(a) || !finito(b)) continue;
        poner(a_, a);
        poner(b_, b);
        distintos += !igual(mpfr_add(r_, a_, b_, MPFR_RNDN), a + b);
        distintos += !igual(mpfr_sub(r_, a_, b_, MPFR_RNDN), a - b);
        distintos += !igual(mpfr_mul(r_, a_, b_, MPFR_RNDN), a * b);
        // A zero divisor has no finite quotient to compare; the table above holds 0 / 0 and 1 / -0
        // instead.
        if (mpfr_zero_p(b_) == 0) distintos += !igual(mpfr_div(r_, a_, b_, MPFR_RNDN), a / b);
        if (mpfr_sgn(a_) > 0) distintos += !igual(mpfr_sqrt(r_, a_, MPFR_RNDN), raiz_cuadrada(a));
        // Rounded to float and double by MPFR from the exact operand.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mpfr_get_flt(a_, MPFR_RNDN)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(a)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(mpfr_get_d(a_, MPFR_RNDN)),
                  std::bit_cast<std::uint64_t>(static_cast<double>(a)));
        // Stops at the first bad pair, printing both operands in hexadecimal in the order that
        // bits() takes them.
        if (distintos > 0) {
            ADD_FAILURE() << std::hex << "a = " << a.signo_exponente() << ":" << a.significando()
                          << " b = " << b.signo_exponente() << ":" << b.significando();
            break;
        }
    }
}

}  // namespace
