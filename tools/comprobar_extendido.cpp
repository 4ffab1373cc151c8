// Checks the software extended arithmetic against the x87 unit, bit for bit (x86-64 only).
//
//   comprobar-extendido [millions of operands per operation, 100] [threads, all cores]
//
// Every operation that anillos computes in extended precision (sum, difference, product,
// quotient, square root, maximum, power of two, comparisons, the conversions from and to
// float, double and integers) on operands drawn to try the rounding and the ends of the
// range (tests/support/operandos_extendido.hpp): ties, near ties, carries, cancellation,
// subnormal and huge values, signed zeros, infinities and not-a-numbers. Prints, per
// operation, how many operands were tried and how many gave another result, with the first
// of them; exits with 1 when any did.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/operandos_extendido.hpp"

using namespace anillos;

int main(int argc, char** argv) {
    const long long millones = argc > 1 ? std::atoll(argv[1]) : 100;
    const int hilos = argc > 2 ? std::atoi(argv[2]) : static_cast<int>(std::thread::hardware_concurrency());
    if (millones <= 0 || hilos <= 0) {
        std::fprintf(stderr, "uso: comprobar-extendido [millones por operacion] [hilos]\n");
        return 2;
    }
    constexpr long long bloque = 1 << 20;
    const long long total = millones * 1000000;
    bool alguno = false;
    int numero = 0;
    for (const ComparacionX87& c : comparacion_x87::todas) {
        const auto inicio = std::chrono::steady_clock::now();
        std::atomic<long long> siguiente{0};
        std::atomic<long long> distintos{0};
        std::mutex cerrojo;
        std::string primero;
        std::vector<std::thread> trabajo;
        for (int h = 0; h < hilos; ++h)
            trabajo.emplace_back([&] {
                char detalle[256];
                for (long long b; (b = siguiente.fetch_add(bloque)) < total;) {
                    OperandosExtendido g(0x5EED0000ULL * static_cast<unsigned long long>(numero + 1) +
                                         static_cast<unsigned long long>(b));
                    long long aqui = 0;
                    for (long long i = 0; i < bloque && b + i < total; ++i) {
                        if (c.probar(g, detalle, sizeof detalle)) continue;
                        if (aqui++ == 0) {
                            const std::lock_guard<std::mutex> l(cerrojo);
                            if (primero.empty()) primero = detalle;
                        }
                    }
                    distintos += aqui;
                }
            });
        for (std::thread& t : trabajo) t.join();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::printf("%-14s %12lld operands  %10lld differ  (%.1f s)\n", c.nombre, total, distintos.load(), segundos);
        if (!primero.empty()) std::printf("    first: %s\n", primero.c_str());
        alguno = alguno || distintos.load() != 0;
        ++numero;
    }
    return alguno ? 1 : 0;
}
