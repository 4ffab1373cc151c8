// The x87 extended arithmetic in integers: each result formed exactly (or with a sticky
// bit that cannot move it across a rounding boundary) in 128 bits, then rounded once.
#include "state/extendido_programado.hpp"

#include <algorithm>
#include <bit>

namespace anillos {

namespace {

__extension__ using u128 = unsigned __int128;

constexpr int sesgo = 16383;      // of the 15-bit exponent
constexpr int emin_ext = -16382;  // exponent of the least normal value
constexpr std::uint64_t bit_alto = 1ULL << 63;
constexpr std::uint16_t signo = 0x8000;
constexpr std::uint16_t todo_unos = 0x7FFF;

// What an invalid operation gives: the x87 default not-a-number (negative, quiet).
ExtendidoProgramado nan_por_defecto() { return ExtendidoProgramado::de_bits(0xC000000000000000ULL, 0xFFFF); }

enum class Clase { cero, finito, infinito, nan };

Clase clase(ExtendidoProgramado x) {
    const int e = x.signo_exponente() & todo_unos;
    if (e == todo_unos) return (x.significando() << 1) == 0 ? Clase::infinito : Clase::nan;
    if (e == 0 && x.significando() == 0) return Clase::cero;
    return Clase::finito;
}

bool negativo(ExtendidoProgramado x) { return (x.signo_exponente() & signo) != 0; }

// A finite nonzero value as m * 2^exp, m with its top bit set (subnormals normalised).
struct Desglose {
    bool negativo;
    int exp;
    std::uint64_t m;
};

Desglose desglosar(ExtendidoProgramado x) {
    const int e = x.signo_exponente() & todo_unos;
    std::uint64_t m = x.significando();
    int exp = (e == 0 ? 1 : e) - sesgo - 63;
    if (e == 0) {
        const int ceros = std::countl_zero(m);
        m <<= ceros;
        exp -= ceros;
    }
    return {negativo(x), exp, m};
}

int bit_mas_alto(u128 v) {
    const auto alto = static_cast<std::uint64_t>(v >> 64);
    return alto != 0 ? 127 - std::countl_zero(alto) : 63 - std::countl_zero(static_cast<std::uint64_t>(v));
}

// v * 2^e (v > 0) rounded to nearest even with p significant bits, emin the exponent of the
// least normal value: m * 2^ulp with m < 2^p (below 2^(p-1) only for a subnormal or zero).
// v's lowest bit may stand for everything below it, provided at least two bits are dropped.
struct Redondeo {
    std::uint64_t m;
    int ulp;
};

Redondeo redondear(u128 v, int e, int p, int emin) {
    const int alto = bit_mas_alto(v);
    const int ulp = std::max(e + alto - (p - 1), emin - (p - 1));
    const int s = ulp - e;  // bits dropped
    u128 m;
    if (s <= 0) {
        m = v << -s;
    } else if (s > alto + 1) {
        m = 0;  // below half a unit
    } else if (s == alto + 1) {
        m = (v & (v - 1)) == 0 ? 0 : 1;  // from half a unit (a tie, to the even 0) to one
    } else {
        m = v >> s;
        const u128 resto = v & ((u128{1} << s) - 1);
        const u128 mitad = u128{1} << (s - 1);
        if (resto > mitad || (resto == mitad && (m & 1) != 0)) ++m;
    }
    if (m == (u128{1} << p)) return {static_cast<std::uint64_t>(m >> 1), ulp + 1};
    return {static_cast<std::uint64_t>(m), ulp};
}

ExtendidoProgramado infinito(bool neg) {
    return ExtendidoProgramado::de_bits(bit_alto, static_cast<std::uint16_t>((neg ? signo : 0) | todo_unos));
}

ExtendidoProgramado empaquetar(bool neg, u128 v, int e) {
    const std::uint16_t s = neg ? signo : 0;
    if (v == 0) return ExtendidoProgramado::de_bits(0, s);
    const Redondeo r = redondear(v, e, 64, emin_ext);
    if (r.m == 0) return ExtendidoProgramado::de_bits(0, s);
    if ((r.m & bit_alto) == 0) return ExtendidoProgramado::de_bits(r.m, s);  // subnormal
    const int sesgado = r.ulp + 63 + sesgo;
    if (sesgado >= todo_unos) return infinito(neg);
    return ExtendidoProgramado::de_bits(r.m, static_cast<std::uint16_t>(s | sesgado));
}

// The operand that is not a number, or of two the one with the larger significand.
ExtendidoProgramado propagar(ExtendidoProgramado a, ExtendidoProgramado b) {
    if (clase(a) != Clase::nan) return b;
    if (clase(b) != Clase::nan) return a;
    if (a.significando() != b.significando()) return a.significando() > b.significando() ? a : b;
    return negativo(a) ? b : a;
}

// A binary IEEE format (float, double) from its bits: sign, exponent width, fraction width.
template <int E, int F>
ExtendidoProgramado de_binario(std::uint64_t bits) {
    const bool neg = (bits >> (E + F)) != 0;
    const std::uint16_t s = neg ? signo : 0;
    const int e = static_cast<int>((bits >> F) & ((1U << E) - 1));
    const std::uint64_t f = bits & ((std::uint64_t{1} << F) - 1);
    const int sesgo_b = (1 << (E - 1)) - 1;
    if (e == (1 << E) - 1) {
        if (f == 0) return infinito(neg);
        // Quiet, the payload kept in the high bits.
        return ExtendidoProgramado::de_bits(bit_alto | (1ULL << 62) | (f << (63 - F)), s | todo_unos);
    }
    if (e == 0 && f == 0) return ExtendidoProgramado::de_bits(0, s);
    if (e == 0) return empaquetar(neg, f, 1 - sesgo_b - F);  // exact: subnormals are normal here
    return ExtendidoProgramado::de_bits((f | (std::uint64_t{1} << F)) << (63 - F),
                                        static_cast<std::uint16_t>(s | (e - sesgo_b + sesgo)));
}

template <int E, int F>
std::uint64_t a_binario(ExtendidoProgramado x) {
    const std::uint64_t s = negativo(x) ? std::uint64_t{1} << (E + F) : 0;
    const std::uint64_t exp_unos = ((std::uint64_t{1} << E) - 1) << F;
    switch (clase(x)) {
        case Clase::cero: return s;
        case Clase::infinito: return s | exp_unos;
        case Clase::nan:
            return s | exp_unos | (std::uint64_t{1} << (F - 1)) |
                   ((x.significando() >> (63 - F)) & ((std::uint64_t{1} << F) - 1));
        case Clase::finito: break;
    }
    const int sesgo_b = (1 << (E - 1)) - 1;
    const Desglose d = desglosar(x);
    const Redondeo r = redondear(d.m, d.exp, F + 1, 1 - sesgo_b);
    if (r.m == 0) return s;
    if ((r.m >> F) == 0) return s | r.m;  // subnormal
    const int sesgado = r.ulp + F + sesgo_b;
    if (sesgado >= (1 << E) - 1) return s | exp_unos;
    return s | (static_cast<std::uint64_t>(sesgado) << F) | (r.m & ((std::uint64_t{1} << F) - 1));
}

// Both operands normal: the usual case, whose result is rounded here at once when it is
// normal too (the general path takes the rest: subnormal results, specials).
bool normales(ExtendidoProgramado a, ExtendidoProgramado b) {
    return static_cast<unsigned>((a.signo_exponente() & todo_unos) - 1) < todo_unos - 1 &&
           static_cast<unsigned>((b.signo_exponente() & todo_unos) - 1) < todo_unos - 1;
}

// v (top bit at 127, sticky bits jammed below bit 62) times 2^(e - sesgo - 127), e the
// biased exponent of its top bit, in [1, 0x7FFE]: rounded to 64 bits, to nearest even.
ExtendidoProgramado redondear_normal(bool neg, u128 v, int e) {
    auto m = static_cast<std::uint64_t>(v >> 64);
    const auto resto = static_cast<std::uint64_t>(v);
    if (resto > bit_alto || (resto == bit_alto && (m & 1) != 0)) {
        if (++m == 0) {
            m = bit_alto;
            ++e;
        }
    }
    if (e >= todo_unos) return infinito(neg);
    return ExtendidoProgramado::de_bits(m, static_cast<std::uint16_t>((neg ? signo : 0) | e));
}

int ceros_a_la_izquierda(u128 v) {
    const auto alto = static_cast<std::uint64_t>(v >> 64);
    return alto != 0 ? std::countl_zero(alto) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// Magnitudes in order: exponent field, then significand (subnormals and zero fall in place).
bool menor_magnitud(ExtendidoProgramado a, ExtendidoProgramado b) {
    const int ea = a.signo_exponente() & todo_unos, eb = b.signo_exponente() & todo_unos;
    return ea != eb ? ea < eb : a.significando() < b.significando();
}

}  // namespace

ExtendidoProgramado ExtendidoProgramado::de_bits(std::uint64_t significando, std::uint16_t signo_exponente) {
    ExtendidoProgramado x;
    x.m_ = significando;
    x.se_ = signo_exponente;
    return x;
}

ExtendidoProgramado ExtendidoProgramado::de_float(std::uint32_t bits) { return de_binario<8, 23>(bits); }

ExtendidoProgramado ExtendidoProgramado::de_double(std::uint64_t bits) { return de_binario<11, 52>(bits); }

ExtendidoProgramado ExtendidoProgramado::de_entero(bool neg, std::uint64_t magnitud) {
    if (magnitud == 0) return {};
    return empaquetar(neg, magnitud, 0);
}

float ExtendidoProgramado::a_float_lento() const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(a_binario<8, 23>(*this)));
}

double ExtendidoProgramado::a_double_lento() const { return std::bit_cast<double>(a_binario<11, 52>(*this)); }

ExtendidoProgramado::operator std::int64_t() const {
    constexpr std::int64_t indefinido = INT64_MIN;
    const Clase c = clase(*this);
    if (c == Clase::cero) return 0;
    if (c != Clase::finito) return indefinido;
    const Desglose d = desglosar(*this);
    if (d.exp >= 0) return indefinido;  // at least 2^63 in size (-2^63 itself is the same value)
    const std::uint64_t magnitud = d.exp <= -64 ? 0 : d.m >> -d.exp;
    if (!d.negativo && magnitud >= bit_alto) return indefinido;
    return d.negativo ? static_cast<std::int64_t>(0 - magnitud) : static_cast<std::int64_t>(magnitud);
}

ExtendidoProgramado operator+(ExtendidoProgramado a, ExtendidoProgramado b) {
    if (normales(a, b)) {
        // The larger magnitude first; b more than 65 binades below a cannot move it.
        if (menor_magnitud(a, b)) std::swap(a, b);
        const int ea = a.signo_exponente() & todo_unos;
        const int d = ea - (b.signo_exponente() & todo_unos);
        if (d > 65) return a;
        const u128 A = u128{a.significando()} << 62;
        const u128 B0 = u128{b.significando()} << 62;
        const u128 B = (B0 >> d) | static_cast<u128>((B0 & ((u128{1} << d) - 1)) != 0);
        const bool neg = negativo(a);
        const u128 S = neg == negativo(b) ? A + B : A - B;
        if (S == 0) return {};
        const int ceros = ceros_a_la_izquierda(S);
        const int e = ea + 2 - ceros;  // the top bit of A stands at 125
        if (e >= 1) return redondear_normal(neg, S << ceros, e);
    }
    const Clase ca = clase(a), cb = clase(b);
    if (ca == Clase::nan || cb == Clase::nan) return propagar(a, b);
    if (ca == Clase::infinito || cb == Clase::infinito) {
        if (ca == Clase::infinito && cb == Clase::infinito && negativo(a) != negativo(b)) return nan_por_defecto();
        return ca == Clase::infinito ? a : b;
    }
    if (ca == Clase::cero && cb == Clase::cero)
        return ExtendidoProgramado::de_bits(0, negativo(a) && negativo(b) ? signo : 0);
    if (ca == Clase::cero) return b;
    if (cb == Clase::cero) return a;
    Desglose x = desglosar(a), y = desglosar(b);
    if (x.exp < y.exp) std::swap(x, y);
    // Two bits of headroom for the carry; 62 guard bits below the larger significand.
    const u128 A = u128{x.m} << 62;
    u128 B = u128{y.m} << 62;
    const int d = x.exp - y.exp;
    if (d >= 126) {
        B = 1;  // all of it below the guard bits: a sticky bit
    } else if (d > 0) {
        const bool pegado = (B & ((u128{1} << d) - 1)) != 0;
        B = (B >> d) | static_cast<u128>(pegado);
    }
    const int e = x.exp - 62;
    if (x.negativo == y.negativo) return empaquetar(x.negativo, A + B, e);
    if (A > B) return empaquetar(x.negativo, A - B, e);
    if (B > A) return empaquetar(y.negativo, B - A, e);
    return {};  // exact cancellation gives +0
}

ExtendidoProgramado operator-(ExtendidoProgramado a, ExtendidoProgramado b) {
    // a - b is a + (-b) for the x87 unit too, but for the not-a-number passed on.
    if (clase(b) == Clase::nan) return propagar(a, b);
    return a + (-b);
}

ExtendidoProgramado operator*(ExtendidoProgramado a, ExtendidoProgramado b) {
    if (normales(a, b)) {
        // Two significands of [1, 2): a product of [1, 4), its top bit at 126 or 127.
        const u128 p = u128{a.significando()} * b.significando();
        const int arriba = static_cast<int>(p >> 127);
        const int e = (a.signo_exponente() & todo_unos) + (b.signo_exponente() & todo_unos) - sesgo + arriba;
        if (e >= 1 && e < todo_unos) return redondear_normal(negativo(a) != negativo(b), p << (1 - arriba), e);
    }
    const Clase ca = clase(a), cb = clase(b);
    if (ca == Clase::nan || cb == Clase::nan) return propagar(a, b);
    const bool neg = negativo(a) != negativo(b);
    if (ca == Clase::infinito || cb == Clase::infinito) {
        if (ca == Clase::cero || cb == Clase::cero) return nan_por_defecto();
        return infinito(neg);
    }
    if (ca == Clase::cero || cb == Clase::cero) return ExtendidoProgramado::de_bits(0, neg ? signo : 0);
    const Desglose x = desglosar(a), y = desglosar(b);
    return empaquetar(neg, u128{x.m} * y.m, x.exp + y.exp);
}

ExtendidoProgramado operator/(ExtendidoProgramado a, ExtendidoProgramado b) {
    const Clase ca = clase(a), cb = clase(b);
    if (ca == Clase::nan || cb == Clase::nan) return propagar(a, b);
    const bool neg = negativo(a) != negativo(b);
    if (ca == Clase::infinito) return cb == Clase::infinito ? nan_por_defecto() : infinito(neg);
    if (cb == Clase::infinito) return ExtendidoProgramado::de_bits(0, neg ? signo : 0);
    if (cb == Clase::cero) return ca == Clase::cero ? nan_por_defecto() : infinito(neg);
    if (ca == Clase::cero) return ExtendidoProgramado::de_bits(0, neg ? signo : 0);
    const Desglose x = desglosar(a), y = desglosar(b);
    // The dividend shifted so that the quotient has exactly 64 bits; the remainder gives a
    // guard bit (at least half a unit) and a sticky bit (anything else).
    const int corrimiento = x.m >= y.m ? 63 : 64;
    const u128 n = u128{x.m} << corrimiento;
    const u128 q = n / y.m;
    const u128 r = n % y.m;
    const u128 guarda = 2 * r >= y.m ? 1 : 0;
    const u128 pegado = (r != 0 && 2 * r != y.m) ? 1 : 0;
    return empaquetar(neg, (q << 2) | (guarda << 1) | pegado, x.exp - y.exp - corrimiento - 2);
}

ExtendidoProgramado raiz_cuadrada(ExtendidoProgramado x) {
    switch (clase(x)) {
        case Clase::nan:
        case Clase::cero: return x;
        case Clase::infinito: return negativo(x) ? nan_por_defecto() : x;
        case Clase::finito: break;
    }
    if (negativo(x)) return nan_por_defecto();
    const Desglose d = desglosar(x);
    // m * 2^exp with an even exponent left for the root: a radicand of 127 or 128 bits.
    const int corrimiento = (d.exp & 1) != 0 ? 63 : 64;
    u128 n = u128{d.m} << corrimiento;
    u128 raiz = 0, resto = 0;
    for (int i = 0; i < 64; ++i) {  // digit by digit, two radicand bits a step
        resto = (resto << 2) | (n >> 126);
        n <<= 2;
        raiz <<= 1;
        const u128 prueba = (raiz << 1) | 1;
        if (resto >= prueba) {
            resto -= prueba;
            raiz |= 1;
        }
    }
    // The exact root is raiz + f: f >= 1/2 exactly when the remainder exceeds raiz, and f is
    // never exactly 1/2 (the square of an odd half is never an integer).
    const u128 guarda = resto > raiz ? 1 : 0;
    const u128 pegado = resto != 0 ? 1 : 0;
    return empaquetar(false, (raiz << 2) | (guarda << 1) | pegado, (d.exp - corrimiento) / 2 - 2);
}

ExtendidoProgramado escalado(ExtendidoProgramado x, int n) {
    if (clase(x) != Clase::finito) return x;
    const Desglose d = desglosar(x);
    return empaquetar(d.negativo, d.m, d.exp + std::clamp(n, -70000, 70000));
}

bool ExtendidoProgramado::igual_general(ExtendidoProgramado a, ExtendidoProgramado b) {
    const Clase ca = clase(a), cb = clase(b);
    if (ca == Clase::nan || cb == Clase::nan) return false;
    if (ca == Clase::cero && cb == Clase::cero) return true;
    return a.significando() == b.significando() && a.signo_exponente() == b.signo_exponente();
}

bool ExtendidoProgramado::menor_general(ExtendidoProgramado a, ExtendidoProgramado b) {
    const Clase ca = clase(a), cb = clase(b);
    if (ca == Clase::nan || cb == Clase::nan) return false;
    if (ca == Clase::cero && cb == Clase::cero) return false;
    const bool na = negativo(a), nb = negativo(b);
    if (na != nb) return na;
    return na ? menor_magnitud(b, a) : menor_magnitud(a, b);
}

}  // namespace anillos
