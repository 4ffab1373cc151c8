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

#include <concepts>
#include <cstdint>

namespace anillos {

class ExtendidoProgramado {
public:
    ExtendidoProgramado() = default;
    ExtendidoProgramado(float x);   // NOLINT(google-explicit-constructor): converts as long double does
    ExtendidoProgramado(double x);  // NOLINT(google-explicit-constructor)
    template <std::integral T>
    ExtendidoProgramado(T n) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<T>)
            *this = de_entero(n < 0, n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
        else
            *this = de_entero(false, static_cast<std::uint64_t>(n));
    }

    // Rounded once from the extended value, as a store of the x87 unit rounds it.
    operator float() const;   // NOLINT(google-explicit-constructor)
    operator double() const;  // NOLINT(google-explicit-constructor)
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
    friend bool operator==(ExtendidoProgramado a, ExtendidoProgramado b);
    friend bool operator<(ExtendidoProgramado a, ExtendidoProgramado b);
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
