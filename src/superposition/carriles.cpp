// The choice of lanes for the angle searches: the processor's widest, or the scalar path on request.
#include "superposition/carriles.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace anillos {

namespace {

// -1 until the first call reads the environment.
std::atomic<int> eleccion{-1};

}  // namespace

Carriles carriles_del_procesador() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) return Carriles::sse2;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return Carriles::avx512;
    return Carriles::avx2;
#else
    return Carriles::sse2;  // two lanes of Advanced SIMD, which every 64-bit ARM processor has
#endif
}

Carriles carriles_en_uso() {
    int e = eleccion.load(std::memory_order_relaxed);
    if (e < 0) {
        const char* escalar = std::getenv("ANILLOS_ESCALAR");
        const bool forzado = escalar != nullptr && *escalar != '\0' && std::strcmp(escalar, "0") != 0;
        e = static_cast<int>(forzado ? Carriles::escalar : carriles_del_procesador());
        eleccion.store(e, std::memory_order_relaxed);
    }
    return static_cast<Carriles>(e);
}

void usar_carriles(Carriles carriles) {
    if (carriles > carriles_del_procesador()) carriles = carriles_del_procesador();
    eleccion.store(static_cast<int>(carriles), std::memory_order_relaxed);
}

}  // namespace anillos
