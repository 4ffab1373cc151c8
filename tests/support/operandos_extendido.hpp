// Operands for the checks of the software extended arithmetic, in the x87 layout: values
// that try the rounding (exact ties, near ties, carries into the next binade, cancellation),
// the ends of the exponent range (subnormal, huge, the float and double limits), signed zeros,
// infinities and not-a-numbers; and, on x86-64, the x87 unit's own result for each operation.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "state/extendido_programado.hpp"

namespace anillos {

class OperandosExtendido {
public:
    explicit OperandosExtendido(std::uint64_t semilla) : estado_(semilla) {}

    std::uint64_t azar() {  // splitmix64
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Any value, mostly finite and normal.
    ExtendidoProgramado valor() {
        const std::uint16_t s = (azar() & 1) != 0 ? 0x8000 : 0;
        const std::uint64_t r = azar() % 64;
        if (r == 0) return especial(s);
        if (r == 1) return ExtendidoProgramado::de_bits(significando() >> (1 + azar() % 63), s);  // subnormal
        if (r == 2)
            return ExtendidoProgramado(static_cast<float>(std::bit_cast<float>(static_cast<std::uint32_t>(azar()))));
        if (r == 3) return ExtendidoProgramado(std::bit_cast<double>(azar()));
        return ExtendidoProgramado::de_bits(significando(), static_cast<std::uint16_t>(s | exponente()));
    }

    // A second operand near the first: a few binades below it, or in its binade with a
    // significand close to its own (cancellation), of either sign.
    ExtendidoProgramado cercano(ExtendidoProgramado a) {
        const int e = a.signo_exponente() & 0x7FFF;
        if (e == 0 || e == 0x7FFF || azar() % 4 == 0) return valor();
        const std::uint16_t s = (azar() & 1) != 0 ? 0x8000 : 0;
        if (azar() % 2 == 0) {
            const int d = static_cast<int>(azar() % 140);
            const int e2 = e - d;
            if (e2 <= 0) return ExtendidoProgramado::de_bits(significando() >> (1 + azar() % 63), s);
            return ExtendidoProgramado::de_bits(significando(), static_cast<std::uint16_t>(s | e2));
        }
        std::uint64_t m = a.significando() + (azar() % 512) - 256;
        m |= 1ULL << 63;
        return ExtendidoProgramado::de_bits(m, static_cast<std::uint16_t>(s | e));
    }

    // A value about the size of an integer, up to a little over 2^63.
    ExtendidoProgramado como_entero() {
        const std::uint16_t s = (azar() & 1) != 0 ? 0x8000 : 0;
        if (azar() % 16 == 0) return valor();
        return ExtendidoProgramado::de_bits(significando(), static_cast<std::uint16_t>(s | (16383 - 3 + azar() % 68)));
    }

    // An integer of random length and sign.
    std::int64_t entero() {
        const std::uint64_t r = azar() >> (azar() % 64);
        return (azar() & 1) != 0 ? static_cast<std::int64_t>(0 - r) : static_cast<std::int64_t>(r);
    }

private:
    std::uint64_t significando() {
        std::uint64_t m = azar();
        const int k = static_cast<int>(azar() % 64);
        switch (azar() % 6) {
            case 0: break;
            case 1:  // a run of trailing zeros: products and sums land on ties
                m &= ~((std::uint64_t{1} << k) - 1);
                break;
            case 2:  // a run of trailing ones: carries
                m |= (std::uint64_t{1} << k) - 1;
                break;
            case 3:  // few significant bits
                m = m >> k;
                break;
            case 4:  // next to a power of two, above or below
                m = (azar() & 1) != 0 ? ~std::uint64_t{0} - (m % 4) : (1ULL << 63) + (m % 4);
                break;
            default: {  // on or next to a float or double rounding boundary
                const int b = (azar() & 1) != 0 ? 40 : 11;
                m = (m & ~((std::uint64_t{1} << b) - 1)) | (std::uint64_t{1} << (b - 1));
                m += (azar() % 3) - 1;
            }
        }
        return m | (1ULL << 63);
    }

    int exponente() {
        const std::uint64_t r = azar();
        const int d = static_cast<int>((r >> 8) % 160) - 80;
        switch (r % 8) {
            case 0: return 1 + static_cast<int>((r >> 8) % 0x7FFE);
            case 1:  // near the least normal value
                return 1 + static_cast<int>((r >> 8) % 100);
            case 2:  // near overflow
                return 0x7FFE - static_cast<int>((r >> 8) % 100);
            case 3:  // near the float limits
                return ((r >> 20) & 1) != 0 ? 16383 - 126 + d : 16383 + 127 + d;
            case 4:  // near the double limits
                return ((r >> 20) & 1) != 0 ? 16383 - 1022 + d : 16383 + 1023 + d;
            default:  // ordinary sizes
                return 16383 + d;
        }
    }

    ExtendidoProgramado especial(std::uint16_t s) {
        switch (azar() % 6) {
            case 0: return ExtendidoProgramado::de_bits(0, s);
            case 1: return ExtendidoProgramado::de_bits(1ULL << 63, s | 0x7FFF);  // infinity
            case 2:                                                               // quiet, with a payload
                return ExtendidoProgramado::de_bits((3ULL << 62) | (azar() >> 2), s | 0x7FFF);
            case 3: return ExtendidoProgramado::de_bits(1, s);                           // the least subnormal
            case 4: return ExtendidoProgramado::de_bits(~std::uint64_t{0}, s | 0x7FFE);  // the largest value
            default: return ExtendidoProgramado::de_bits(1ULL << 63, s | 1);             // the least normal
        }
    }

    std::uint64_t estado_;
};

inline bool mismos_bits(ExtendidoProgramado a, ExtendidoProgramado b) {
    return a.significando() == b.significando() && a.signo_exponente() == b.signo_exponente();
}

#if defined(__x86_64__)
// The x87 layout in memory: eight bytes of significand, then sign and exponent.
inline long double como_x87(ExtendidoProgramado x) {
    long double r = 0;
    const std::uint64_t m = x.significando();
    const std::uint16_t se = x.signo_exponente();
    std::memcpy(&r, &m, 8);
    std::memcpy(reinterpret_cast<char*>(&r) + 8, &se, 2);
    return r;
}

inline ExtendidoProgramado de_x87(long double x) {
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, &x, 8);
    std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
    return ExtendidoProgramado::de_bits(m, se);
}

// One operation on operands drawn from `g`, by the x87 unit and in software: false, with
// both in `detalle`, when they differ in any bit.
struct ComparacionX87 {
    const char* nombre;
    bool (*probar)(OperandosExtendido& g, char* detalle, std::size_t n);
};

namespace comparacion_x87 {

inline bool iguales(ExtendidoProgramado a, ExtendidoProgramado b, ExtendidoProgramado x87, ExtendidoProgramado sw,
                    char* detalle, std::size_t n) {
    if (mismos_bits(x87, sw)) return true;
    std::snprintf(detalle, n, "a = %04x:%016llx  b = %04x:%016llx  x87 %04x:%016llx  software %04x:%016llx",
                  a.signo_exponente(), static_cast<unsigned long long>(a.significando()), b.signo_exponente(),
                  static_cast<unsigned long long>(b.significando()), x87.signo_exponente(),
                  static_cast<unsigned long long>(x87.significando()), sw.signo_exponente(),
                  static_cast<unsigned long long>(sw.significando()));
    return false;
}

template <class F, class G>
bool binaria(OperandosExtendido& g, char* detalle, std::size_t n, bool cercanos, F x87, G sw) {
    const ExtendidoProgramado a = g.valor();
    const ExtendidoProgramado b = cercanos ? g.cercano(a) : g.valor();
    return iguales(a, b, de_x87(x87(como_x87(a), como_x87(b))), sw(a, b), detalle, n);
}

// Bits of another type compared as an extended value's significand (the operands shown).
inline bool iguales_bits(ExtendidoProgramado a, std::uint64_t x87, std::uint64_t sw, char* detalle, std::size_t n) {
    return iguales(a, a, ExtendidoProgramado::de_bits(x87, 0), ExtendidoProgramado::de_bits(sw, 0), detalle, n);
}

inline const ComparacionX87 todas[] = {
    {"suma",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         return binaria(
             g, d, n, true, [](long double a, long double b) { return a + b; },
             [](ExtendidoProgramado a, ExtendidoProgramado b) { return a + b; });
     }},
    {"resta",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         return binaria(
             g, d, n, true, [](long double a, long double b) { return a - b; },
             [](ExtendidoProgramado a, ExtendidoProgramado b) { return a - b; });
     }},
    {"producto",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         return binaria(
             g, d, n, false, [](long double a, long double b) { return a * b; },
             [](ExtendidoProgramado a, ExtendidoProgramado b) { return a * b; });
     }},
    {"cociente",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         return binaria(
             g, d, n, g.azar() % 2 == 0, [](long double a, long double b) { return a / b; },
             [](ExtendidoProgramado a, ExtendidoProgramado b) { return a / b; });
     }},
    {"raiz",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         ExtendidoProgramado a = g.valor();
         if (g.azar() % 8 != 0) a = absoluto(a);
         return iguales(a, a, de_x87(std::sqrt(como_x87(a))), raiz_cuadrada(a), d, n);
     }},
    {"maximo",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         return binaria(
             g, d, n, true,
             // Of two zeros fmax may give either (glibc's fmaxl the second, g++'s inline
             // code the first); the sign is not compared there.
             [](long double a, long double b) { return a == 0 && b == 0 ? a : std::fmax(a, b); },
             [](ExtendidoProgramado a, ExtendidoProgramado b) { return maximo(a, b); });
     }},
    {"escalado",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const ExtendidoProgramado a = g.valor();
         const int k =
             g.azar() % 4 == 0 ? static_cast<int>(g.azar() % 70001) - 35000 : static_cast<int>(g.azar() % 201) - 100;
         return iguales(a, ExtendidoProgramado(k), de_x87(std::ldexp(como_x87(a), k)), escalado(a, k), d, n);
     }},
    {"comparaciones",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const ExtendidoProgramado a = g.valor();
         const ExtendidoProgramado b = g.azar() % 4 == 0 ? (g.azar() % 2 == 0 ? a : -a) : g.cercano(a);
         const long double x = como_x87(a), y = como_x87(b);
         const unsigned x87 = (x == y) | (x < y) << 1 | (x > y) << 2 | (x <= y) << 3 | (x >= y) << 4;
         const unsigned sw = (a == b) | (a < b) << 1 | (a > b) << 2 | (a <= b) << 3 | (a >= b) << 4;
         return iguales(a, b, ExtendidoProgramado::de_bits(x87, 0), ExtendidoProgramado::de_bits(sw, 0), d, n);
     }},
    {"a_float",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const ExtendidoProgramado a = g.valor();
         return iguales_bits(a, std::bit_cast<std::uint32_t>(static_cast<float>(como_x87(a))),
                             std::bit_cast<std::uint32_t>(static_cast<float>(a)), d, n);
     }},
    {"a_double",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const ExtendidoProgramado a = g.valor();
         return iguales_bits(a, std::bit_cast<std::uint64_t>(static_cast<double>(como_x87(a))),
                             std::bit_cast<std::uint64_t>(static_cast<double>(a)), d, n);
     }},
    {"a_entero",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const ExtendidoProgramado a = g.como_entero();
         // The x87 unit's truncating store; a C++ cast out of range would be undefined.
         long double x = como_x87(a);
         std::int64_t x87 = 0;
         asm("fisttpll %0" : "=m"(x87) : "t"(x) : "st");
         return iguales_bits(a, static_cast<std::uint64_t>(x87),
                             static_cast<std::uint64_t>(static_cast<std::int64_t>(a)), d, n);
     }},
    {"de_float",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const float f = std::bit_cast<float>(static_cast<std::uint32_t>(g.azar()));
         const ExtendidoProgramado a = ExtendidoProgramado::de_bits(std::bit_cast<std::uint32_t>(f), 0);
         return iguales(a, a, de_x87(static_cast<long double>(f)), ExtendidoProgramado(f), d, n);
     }},
    {"de_double",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const double f = std::bit_cast<double>(g.azar() >> (g.azar() % 2 == 0 ? 0 : 11));
         const ExtendidoProgramado a = ExtendidoProgramado::de_bits(std::bit_cast<std::uint64_t>(f), 0);
         return iguales(a, a, de_x87(static_cast<long double>(f)), ExtendidoProgramado(f), d, n);
     }},
    {"de_entero",
     [](OperandosExtendido& g, char* d, std::size_t n) {
         const std::int64_t k = g.entero();
         const ExtendidoProgramado a = ExtendidoProgramado::de_bits(static_cast<std::uint64_t>(k), 0);
         return iguales(a, a, de_x87(static_cast<long double>(k)), ExtendidoProgramado(k), d, n);
     }},
};

}  // namespace comparacion_x87
#endif

}  // namespace anillos
