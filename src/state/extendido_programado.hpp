// The x87 extended format in software: a 64-bit significand, the 15-bit exponent range and
// round to nearest even, exactly as the x87 unit computes with `long double` on x86-64.
//
// Processors without that format (64-bit ARM, where `long double` is the 128-bit quadruple
// format) compute every extended expression with this type (state/precision.hpp chooses).
// Each operation gives the exact result rounded once to the format, gradual underflow
// included; infinities and not-a-number follow the x87 unit too: an invalid operation gives
// its default not-a-number (negative, quiet), an operand that is not a number is passed on,
// quiet, the one with the larger significand when both are. The value is held in the x87
// layout itself (significand with its explicit leading bit, sign and biased exponent), so
// that a check compares it with the hardware's bit for bit (tools/comprobar_extendido.cpp).
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace anillos {

class ExtendidoProgramado {
public:
    ExtendidoProgramado() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): converts as long double does
    ExtendidoProgramado(float x) {
        const auto b = std::bit_cast<std::uint32_t>(x);
        const std::uint32_t e = (b >> 23) & 0xFF;
        if (e - 1 < 254) {  // normal: exact, at once
            m_ = (std::uint64_t{b & 0x7FFFFF} | 0x800000) << 40;
            se_ = static_cast<std::uint16_t>(((b >> 16) & 0x8000) | (e - 127 + 16383));
        } else {
            *this = de_float(b);
        }
    }
    ExtendidoProgramado(double x) {  // NOLINT(google-explicit-constructor)
        const auto b = std::bit_cast<std::uint64_t>(x);
        const auto e = static_cast<std::uint32_t>((b >> 52) & 0x7FF);
        if (e - 1 < 2046) {
            m_ = ((b & 0xFFFFFFFFFFFFF) | (std::uint64_t{1} << 52)) << 11;
            se_ = static_cast<std::uint16_t>(((b >> 48) & 0x8000) | (e - 1023 + 16383));
        } else {
            *this = de_double(b);
        }
    }
    template <std::integral T>
    ExtendidoProgramado(T n) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<T>)
            *this = de_entero(n < 0, n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
        else
            *this = de_entero(false, static_cast<std::uint64_t>(n));
    }

    // Rounded once from the extended value, as a store of the x87 unit rounds it.
    operator float() const {  // NOLINT(google-explicit-constructor)
        // A value of float's normal range: the 40 low bits dropped, to nearest even.
        const int e = (se_ & 0x7FFF) - 16383 + 127;
        if (e >= 1 && e <= 254) {
            std::uint64_t m = m_ >> 40;
            const std::uint64_t resto = m_ & ((std::uint64_t{1} << 40) - 1);
            if (resto > (std::uint64_t{1} << 39) || (resto == (std::uint64_t{1} << 39) && (m & 1) != 0)) ++m;
            // A carry out of the significand moves into the exponent, up to infinity.
            const std::uint64_t bits = (static_cast<std::uint64_t>(e) << 23) + (m - 0x800000);
            return std::bit_cast<float>(static_cast<std::uint32_t>(((se_ & 0x8000U) << 16) | bits));
        }
        return a_float_lento();
    }
    operator double() const {  // NOLINT(google-explicit-constructor)
        // A value of double's normal range: the 11 low bits dropped, to nearest even.
        const int e = (se_ & 0x7FFF) - 16383 + 1023;
        if (e >= 1 && e <= 2046) {
            std::uint64_t m = m_ >> 11;
            const std::uint64_t resto = m_ & 0x7FF;
            if (resto > 0x400 || (resto == 0x400 && (m & 1) != 0)) ++m;
            const std::uint64_t bits = (static_cast<std::uint64_t>(e) << 52) + (m - (std::uint64_t{1} << 52));
            return std::bit_cast<double>((static_cast<std::uint64_t>(se_ & 0x8000U) << 48) | bits);
        }
        return a_double_lento();
    }
    // Truncated towards zero; out of range or not a number gives the least value (the x87
    // unit's integer indefinite).
    explicit operator std::int64_t() const;

    // The x87 layout: significand, and sign bit over the 15-bit biased exponent.
    static ExtendidoProgramado de_bits(std::uint64_t significando, std::uint16_t signo_exponente);
    std::uint64_t significando() const { return m_; }
    std::uint16_t signo_exponente() const { return se_; }

    friend ExtendidoProgramado operator+(ExtendidoProgramado a, ExtendidoProgramado b);
    friend ExtendidoProgramado operator-(ExtendidoProgramado a, ExtendidoProgramado b);
    friend ExtendidoProgramado operator*(ExtendidoProgramado a, ExtendidoProgramado b);
    friend ExtendidoProgramado operator/(ExtendidoProgramado a, ExtendidoProgramado b);
    friend ExtendidoProgramado operator-(ExtendidoProgramado a) {
        a.se_ ^= 0x8000;
        return a;
    }
    // Two normal values compare by their bits at once; zeros, subnormals, infinities and
    // not-a-numbers take the general comparison.
    friend bool operator==(ExtendidoProgramado a, ExtendidoProgramado b) {
        if (normal(a) && normal(b)) return a.m_ == b.m_ && a.se_ == b.se_;
        return igual_general(a, b);
    }
    friend bool operator<(ExtendidoProgramado a, ExtendidoProgramado b) {
        if (normal(a) && normal(b)) {
            const bool na = (a.se_ & 0x8000) != 0;
            if (na != ((b.se_ & 0x8000) != 0)) return na;
            const int ea = a.se_ & 0x7FFF, eb = b.se_ & 0x7FFF;
            // |a| < |b|, or for two negative values |b| < |a|.
            return na ? (ea != eb ? eb < ea : b.m_ < a.m_) : (ea != eb ? ea < eb : a.m_ < b.m_);
        }
        return menor_general(a, b);
    }
    friend bool operator>(ExtendidoProgramado a, ExtendidoProgramado b) { return b < a; }
    friend bool operator<=(ExtendidoProgramado a, ExtendidoProgramado b) { return a < b || a == b; }
    friend bool operator>=(ExtendidoProgramado a, ExtendidoProgramado b) { return b < a || a == b; }

    friend ExtendidoProgramado raiz_cuadrada(ExtendidoProgramado x);
    friend ExtendidoProgramado escalado(ExtendidoProgramado x, int n);  // x times 2^n
    friend ExtendidoProgramado absoluto(ExtendidoProgramado x) {
        x.se_ &= 0x7FFF;
        return x;
    }
    friend bool es_nan(ExtendidoProgramado x) { return (x.se_ & 0x7FFF) == 0x7FFF && (x.m_ << 1) != 0; }

private:
    static ExtendidoProgramado de_entero(bool negativo, std::uint64_t magnitud);
    static bool normal(ExtendidoProgramado x) { return static_cast<unsigned>((x.se_ & 0x7FFF) - 1) < 0x7FFE; }
    static bool igual_general(ExtendidoProgramado a, ExtendidoProgramado b);
    static bool menor_general(ExtendidoProgramado a, ExtendidoProgramado b);
    static ExtendidoProgramado de_float(std::uint32_t bits);
    static ExtendidoProgramado de_double(std::uint64_t bits);
    float a_float_lento() const;
    double a_double_lento() const;
    std::uint64_t m_ = 0;
    std::uint16_t se_ = 0;
};

// The larger of the two, the number when one is not a number, as the C library's fmaxl
// (of two not-a-numbers, the one that their sum passes on; of two zeros, the first).
inline ExtendidoProgramado maximo(ExtendidoProgramado a, ExtendidoProgramado b) {
    if (es_nan(a) && es_nan(b)) return a + b;
    return (a >= b || es_nan(b)) ? a : b;
}

// A float, a double or an integer meets an extended value as in a `long double`
// expression: widened exactly first. These exact matches keep the conversions to float and
// double out of overload resolution.
template <class T>
concept EscalarAritmetico = std::integral<T> || std::same_as<T, float> || std::same_as<T, double>;

template <EscalarAritmetico T>
ExtendidoProgramado operator+(ExtendidoProgramado a, T b) {
    return a + ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
ExtendidoProgramado operator+(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) + b;
}
template <EscalarAritmetico T>
ExtendidoProgramado operator-(ExtendidoProgramado a, T b) {
    return a - ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
ExtendidoProgramado operator-(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) - b;
}
template <EscalarAritmetico T>
ExtendidoProgramado operator*(ExtendidoProgramado a, T b) {
    return a * ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
ExtendidoProgramado operator*(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) * b;
}
template <EscalarAritmetico T>
ExtendidoProgramado operator/(ExtendidoProgramado a, T b) {
    return a / ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
ExtendidoProgramado operator/(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) / b;
}
template <EscalarAritmetico T>
bool operator==(ExtendidoProgramado a, T b) {
    return a == ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
bool operator==(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) == b;
}
template <EscalarAritmetico T>
bool operator<(ExtendidoProgramado a, T b) {
    return a < ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
bool operator<(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) < b;
}
template <EscalarAritmetico T>
bool operator>(ExtendidoProgramado a, T b) {
    return a > ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
bool operator>(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) > b;
}
template <EscalarAritmetico T>
bool operator<=(ExtendidoProgramado a, T b) {
    return a <= ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
bool operator<=(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) <= b;
}
template <EscalarAritmetico T>
bool operator>=(ExtendidoProgramado a, T b) {
    return a >= ExtendidoProgramado(b);
}
template <EscalarAritmetico T>
bool operator>=(T a, ExtendidoProgramado b) {
    return ExtendidoProgramado(a) >= b;
}

inline ExtendidoProgramado& operator+=(ExtendidoProgramado& a, ExtendidoProgramado b) { return a = a + b; }
inline ExtendidoProgramado& operator-=(ExtendidoProgramado& a, ExtendidoProgramado b) { return a = a - b; }
inline ExtendidoProgramado& operator*=(ExtendidoProgramado& a, ExtendidoProgramado b) { return a = a * b; }
inline ExtendidoProgramado& operator/=(ExtendidoProgramado& a, ExtendidoProgramado b) { return a = a / b; }

}  // namespace anillos
