// Checks, float by float, that the C library's sine, cosine and square root round as anillos requires.
//
//   comprobar-redondeo giro  [hilos]   every float angle of the search, [-0.0001, 6.2833]
//   comprobar-redondeo celda [hilos]   every float cell angle in degrees, (0, 180)
//   comprobar-redondeo raiz  [hilos]   every non-negative float: pow(s, 0.5) against sqrt(s)
//
// For giro and celda each sine and cosine, rounded to float as anillos stores it, is compared
// with the exact value (MPFR, 256 bits) rounded to double and then to float, and the exact
// value nearest a float rounding boundary is reported with its distance in units of the
// last double place. A value of the library farther than `filtro` units from every boundary
// cannot round to another float unless the library errs by that much, so MPFR is asked only
// for the near ones and for one float in 65536, whose error gives the largest error seen.
// Run it again under GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA (and -AVX,-AVX2,-FMA) to
// check glibc's other versions; the checksum of the double results tells the versions apart.
#include <sched.h>

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "state/mensajes.hpp"

using namespace anillos;

namespace {

constexpr double filtro = 4096;                 // units of the last double place
constexpr std::uint32_t muestreo = 1u << 16;    // one float in this many is checked in full
constexpr std::uint32_t bloque = 1u << 20;      // floats per piece of work
constexpr int margen = 2;  // anillos's margin for the library's sine and cosine, in double ulps

float a_float(std::uint32_t b) { return std::bit_cast<float>(b); }

// One unit in the last place of the double m (m is never a power of two here).
double ulp(double m) { return std::nextafter(std::fabs(m), std::numeric_limits<double>::infinity()) - std::fabs(m); }

// The two float rounding boundaries around the float f: the midpoints with its neighbours.
void fronteras(float f, double* abajo, double* arriba) {
    *abajo = (static_cast<double>(std::nextafterf(f, -INFINITY)) + f) / 2;
    *arriba = (static_cast<double>(std::nextafterf(f, INFINITY)) + f) / 2;
}

// Distance of the double r to the nearer boundary of its float, in units of the last place.
double distancia_rapida(double r) {
    double a, b;
    fronteras(static_cast<float>(r), &a, &b);
    return std::min(std::fabs(r - a) / ulp(a), std::fabs(b - r) / ulp(b));
}

// The chain's own test: the doubles `margen` units below and above r give another float.
bool cerca_segun_anillos(double r) {
    double bajo = r, alto = r;
    for (int k = 0; k < margen; ++k) bajo = std::nextafter(bajo, -INFINITY), alto = std::nextafter(alto, INFINITY);
    const auto b = [](double x) { return std::bit_cast<std::uint32_t>(static_cast<float>(x)); };
    return b(bajo) != b(r) || b(alto) != b(r);
}

struct Resultado {
    std::uint64_t evaluados = 0, exactos = 0, distintos = 0, suma = 0;
    std::uint64_t cercanos = 0;  // library values within anillos's margin of a boundary
    std::vector<float> ejemplos_cercanos;
    double distancia_min = INFINITY;  // exact value to the nearest float boundary, double ulps
    float argumento_min = 0;
    double error_max = 0;  // largest error of the library seen, double ulps
    float argumento_error = 0;
    std::vector<float> ejemplos;
    void juntar(const Resultado& o) {
        evaluados += o.evaluados;
        exactos += o.exactos;
        distintos += o.distintos;
        suma += o.suma;
        if (o.distancia_min < distancia_min) distancia_min = o.distancia_min, argumento_min = o.argumento_min;
        if (o.error_max > error_max) error_max = o.error_max, argumento_error = o.argumento_error;
        for (float e : o.ejemplos)
            if (ejemplos.size() < 8) ejemplos.push_back(e);
        cercanos += o.cercanos;
        for (float e : o.ejemplos_cercanos)
            if (ejemplos_cercanos.size() < 4) ejemplos_cercanos.push_back(e);
    }
};

// The exact f(x) in 256 bits, and what it gives: the library's error and, from the correctly
// rounded double, the float anillos must store and the distance to the nearest boundary.
struct Exacto {
    mpfr_t x, e, d;
    Exacto() { mpfr_inits2(256, x, e, d, static_cast<mpfr_ptr>(nullptr)); }
    ~Exacto() { mpfr_clears(x, e, d, static_cast<mpfr_ptr>(nullptr)); }
    void comprobar(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double argumento, double biblioteca, float cual,
                   Resultado& r) {
        ++r.exactos;
        mpfr_set_d(x, argumento, MPFR_RNDN);
        f(e, x, MPFR_RNDN);
        const double correcto = mpfr_get_d(e, MPFR_RNDN);
        mpfr_sub_d(d, e, biblioteca, MPFR_RNDN);
        const double error = std::fabs(mpfr_get_d(d, MPFR_RNDN)) / ulp(biblioteca == 0 ? correcto : biblioteca);
        if (error > r.error_max) r.error_max = error, r.argumento_error = cual;
        if (std::bit_cast<std::uint32_t>(static_cast<float>(correcto)) !=
            std::bit_cast<std::uint32_t>(static_cast<float>(biblioteca))) {
            ++r.distintos;
            if (r.ejemplos.size() < 8) r.ejemplos.push_back(cual);
        }
        double a, b;
        fronteras(static_cast<float>(correcto), &a, &b);
        for (double m : {a, b}) {
            mpfr_sub_d(d, e, m, MPFR_RNDN);
            const double distancia = std::fabs(mpfr_get_d(d, MPFR_RNDN)) / ulp(m);
            if (distancia < r.distancia_min) r.distancia_min = distancia, r.argumento_min = cual;
        }
    }
};

std::uint64_t mezclar(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The floats between lo and hi, both included, in bit order: -0 up to lo, then +0 up to hi.
std::vector<std::uint32_t> enumerar(float lo, float hi) {
    std::vector<std::uint32_t> tramos;  // pairs of bit patterns [first, last]
    if (lo < 0) tramos.insert(tramos.end(), {0x80000000u, std::bit_cast<std::uint32_t>(lo)});
    tramos.insert(tramos.end(), {std::bit_cast<std::uint32_t>(std::max(lo, 0.0f)), std::bit_cast<std::uint32_t>(hi)});
    return tramos;
}

// Runs `trabajo(first, last, resultado)` over pieces of the ranges, on `hilos` threads.
template <class R, class F>
R repartir(const std::vector<std::uint32_t>& tramos, int hilos, F trabajo) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> piezas;
    for (std::size_t t = 0; t < tramos.size(); t += 2)
        for (std::uint64_t b = tramos[t]; b <= tramos[t + 1]; b += bloque)
            piezas.emplace_back(static_cast<std::uint32_t>(b),
                                static_cast<std::uint32_t>(std::min<std::uint64_t>(b + bloque - 1, tramos[t + 1])));
    std::atomic<std::size_t> siguiente{0};
    std::mutex cerrojo;
    R total;
    std::vector<std::thread> grupo;
    for (int h = 0; h < hilos; ++h)
        grupo.emplace_back([&] {
            R propio;
            for (std::size_t p; (p = siguiente++) < piezas.size();) trabajo(piezas[p].first, piezas[p].second, propio);
            std::lock_guard<std::mutex> l(cerrojo);
            total.juntar(propio);
        });
    for (auto& t : grupo) t.join();
    return total;
}

void informe(const char* que, const Resultado& r) {
    std::printf("%s  %" PRIu64 " valores, %" PRIu64 " comprobados con MPFR, %" PRIu64 " floats distintos del correcto\n",
                que, r.evaluados, r.exactos, r.distintos);
    std::printf("  valor exacto mas cercano a una frontera de redondeo a float: %.4f ulp de double (argumento %.9g, 0x%08x)\n",
                r.distancia_min, r.argumento_min, std::bit_cast<std::uint32_t>(r.argumento_min));
    std::printf("  mayor error de la biblioteca visto: %.4f ulp de double (argumento %.9g, 0x%08x)\n", r.error_max,
                r.argumento_error, std::bit_cast<std::uint32_t>(r.argumento_error));
    std::printf("  suma de control de los resultados en double: %016" PRIx64 "\n", r.suma);
    for (float e : r.ejemplos) std::printf("  distinto: %.9g (0x%08x)\n", e, std::bit_cast<std::uint32_t>(e));
    std::printf("  a %d ulp o menos de una frontera (en la cadena de normalizacion irian a MPFR): %" PRIu64 "\n", margen, r.cercanos);
    for (float e : r.ejemplos_cercanos)
        std::printf("  cercano, argumento de al menos 1: %.9g (0x%08x)\n", e, std::bit_cast<std::uint32_t>(e));
}

// Sine and cosine of every float of [lo, hi]; `radianes` turns the float into the double argument.
template <class Radianes>
void seno_coseno(const char* que, float lo, float hi, int hilos, Radianes radianes) {
    struct Par {
        Resultado coseno, seno;
        void juntar(const Par& o) { coseno.juntar(o.coseno), seno.juntar(o.seno); }
    };
    auto uno = [&](int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x, double r, float g, bool muestra,
                   Exacto& exacto, Resultado& res) {
        ++res.evaluados;
        res.suma += mezclar(std::bit_cast<std::uint64_t>(r));
        const double d = distancia_rapida(r);
        if (cerca_segun_anillos(r)) {
            ++res.cercanos;
            if (std::fabs(g) >= 1 && res.ejemplos_cercanos.size() < 4) res.ejemplos_cercanos.push_back(g);
        }
        if (muestra || d < filtro) exacto.comprobar(f, x, r, g, res);
    };
    Par total = repartir<Par>(enumerar(lo, hi), hilos, [&](std::uint32_t a, std::uint32_t b, Par& r) {
        Exacto exacto;
        for (std::uint64_t bits = a; bits <= b; ++bits) {
            const float g = a_float(static_cast<std::uint32_t>(bits));
            const double x = radianes(g);
            // As giro and the cell conversion write them; g++ merges the two into one sincos.
            const double c = std::cos(x);
            const double s = std::sin(x);
            const bool muestra = bits % muestreo == 0;
            uno(mpfr_cos, x, c, g, muestra, exacto, r.coseno);
            uno(mpfr_sin, x, s, g, muestra, exacto, r.seno);
        }
    });
    std::printf("%s, coseno\n", que);
    informe("", total.coseno);
    std::printf("%s, seno\n", que);
    informe("", total.seno);
}

// pow(s, 0.5) against sqrt(s) for every non-negative float, NaNs and infinity included.
void raiz(int hilos) {
    Resultado total = repartir<Resultado>({0u, 0x7fffffffu}, hilos, [&](std::uint32_t a, std::uint32_t b, Resultado& r) {
        mpfr_t x, e;
        mpfr_inits2(53, x, e, static_cast<mpfr_ptr>(nullptr));
        for (std::uint64_t bits = a; bits <= b; ++bits) {
            const float s = a_float(static_cast<std::uint32_t>(bits));
            const double p = std::pow(static_cast<double>(s), 0.5);
            const double q = std::sqrt(static_cast<double>(s));
            ++r.evaluados;
            r.suma += mezclar(std::bit_cast<std::uint64_t>(p));
            if (std::bit_cast<std::uint64_t>(p) == std::bit_cast<std::uint64_t>(q) || (std::isnan(p) && std::isnan(q)))
                continue;
            ++r.distintos;
            if (r.ejemplos.size() < 8) r.ejemplos.push_back(s);
            // Which of the two is the correctly rounded square root.
            ++r.exactos;
            mpfr_set_flt(x, s, MPFR_RNDN);
            mpfr_sqrt(e, x, MPFR_RNDN);
            if (mpfr_get_d(e, MPFR_RNDN) != q) r.error_max += 1;  // counts sqrt's wrong roots
        }
        mpfr_clears(x, e, static_cast<mpfr_ptr>(nullptr));
    });
    std::printf("raiz: %" PRIu64 " floats no negativos, pow(s, 0.5) distinto de sqrt(s) en %" PRIu64
                " (%.4f%%); sqrt no es la raiz correctamente redondeada en %.0f de ellos\n",
                total.evaluados, total.distintos, 100.0 * static_cast<double>(total.distintos) / static_cast<double>(total.evaluados),
                total.error_max);
    std::printf("  suma de control de pow(s, 0.5): %016" PRIx64 "\n", total.suma);
    for (float e : total.ejemplos) std::printf("  distinto: %.9g (0x%08x)\n", e, std::bit_cast<std::uint32_t>(e));
}

}  // namespace

// The CPUs this process may run on (its affinity mask), not every CPU of the machine.
int cpus_propias() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) return CPU_COUNT(&cpus);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

int main(int argc, char** argv) {
    const bool ayuda = argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
    if (ayuda || argc < 2 || argc > 3 ||
        (std::strcmp(argv[1], "giro") != 0 && std::strcmp(argv[1], "celda") != 0 && std::strcmp(argv[1], "raiz") != 0)) {
        const std::string uso = local(
            "uso: comprobar-redondeo giro|celda|raiz [hilos]\n"
            "  giro   cada ángulo float de la búsqueda, [-0.0001, 6.2833]\n"
            "  celda  cada ángulo de celda float en grados, (0, 180)\n"
            "  raiz   cada float no negativo: pow(s, 0.5) frente a sqrt(s)\n"
            "hilos: por defecto, las CPU que el proceso puede usar\n");
        std::fputs(uso.c_str(), ayuda ? stdout : stderr);
        return ayuda ? 0 : 2;
    }
    const int hilos = argc == 3 ? std::atoi(argv[2]) : cpus_propias();
    if (hilos < 1) {
        std::fprintf(stderr, "comprobar-redondeo: error: hilos debe ser un entero positivo, no '%s'\n", argv[2]);
        return 2;
    }
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("hilos: %d, GLIBC_TUNABLES=%s\n", hilos, tunables != nullptr ? tunables : "");
    const auto t0 = std::chrono::steady_clock::now();
    if (std::strcmp(argv[1], "giro") == 0) {
        seno_coseno("giro", -0.0001f, 6.2833f, hilos, [](float g) { return static_cast<double>(g); });
    } else if (std::strcmp(argv[1], "celda") == 0) {
        // As the cell conversion turns degrees into radians: (g / 180) * pi in extended
        // precision, with pi the float 3.1415926 (0x40490FDA), rounded to double.
        const long double pi_float = std::bit_cast<float>(0x40490FDAu);
        seno_coseno("celda", std::nextafterf(0.0f, 1.0f), std::nextafterf(180.0f, 0.0f), hilos,
                    [pi_float](float g) { return static_cast<double>((static_cast<long double>(g) / 180) * pi_float); });
    } else {
        raiz(hilos);
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("tiempo: %.1f s\n", segundos);
    return 0;
}
