// Allocation of the working state's blocks, with a clear end when memory runs out.
#include "state/memoria.hpp"

#include <cstdlib>

#include "state/error_fatal.hpp"

namespace anillos {

void* reservar_bloque(std::size_t elementos, std::size_t tamano, const char* que) {
    std::size_t bytes = 0;
    // The multiplication is checked before malloc, because a wrapped product would yield a block
    // smaller than the caller believes it has.
    bool desborda = __builtin_mul_overflow(elementos, tamano, &bytes);
    // A request for zero bytes asks for one, since malloc(0) may return null, which the next test
    // would take for exhausted memory.
    void* bloque = desborda ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
    if (bloque == nullptr) {
        if (desborda)
            lanzar_error("no hay memoria para %s: %zu elementos de %zu bytes exceden el espacio direccionable",
                         que, elementos, tamano);
        lanzar_error("no hay memoria para %s: se pidieron %zu bytes (%.1f MiB)", que, bytes,
                     static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
    return bloque;
}

void liberar_bloque(void* bloque) { std::free(bloque); }

}  // namespace anillos
