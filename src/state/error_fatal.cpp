// The one way a run ends early: the message formatted and thrown.
#include "state/error_fatal.hpp"

#include <cstdarg>
#include <cstdio>

#include "state/mensajes.hpp"

namespace anillos {

void lanzar_error(const char* formato, ...) {
    const std::string plantilla = local(formato);
    std::va_list args;
    va_start(args, formato);
    std::va_list copia;
    va_copy(copia, args);
    // The template's letters may have become shorter; the arguments are the same.
    const int largo = std::vsnprintf(nullptr, 0, plantilla.c_str(), copia);
    va_end(copia);
    std::string mensaje(largo > 0 ? static_cast<std::size_t>(largo) : 0, '\0');
    if (largo > 0) std::vsnprintf(mensaje.data(), mensaje.size() + 1, plantilla.c_str(), args);
    va_end(args);
    throw ErrorFatal(mensaje);
}

}  // namespace anillos
