// Allocation of the working state's blocks: a block that cannot be had ends the run
// (ErrorFatal) with a message that says how much memory was asked for.
#pragma once

#include <cstddef>

namespace anillos {

// Returns a block of `elementos` elements of `tamano` bytes each. When the size
// overflows or the heap refuses it, throws ErrorFatal. `que` names the block in the
// message.
void* reservar_bloque(std::size_t elementos, std::size_t tamano, const char* que);

template <typename T>
T* reservar(std::size_t elementos, const char* que) {
    return static_cast<T*>(reservar_bloque(elementos, sizeof(T), que));
}

void liberar_bloque(void* bloque);

}  // namespace anillos
