// The end of a run that failed, the same for both executables.
#include "driver/fallos.hpp"

#include <new>
#include <string>

#include "state/error_fatal.hpp"
#include "state/mensajes.hpp"

namespace anillos {

int informar_fallo(const std::exception_ptr& fallo) {
    try {
        std::rethrow_exception(fallo);
    } catch (const ErrorFatal& error) {
        decir_error(error.what());
        return error.estado();
    } catch (const std::bad_alloc&) {
        decir_error(local("no hay memoria suficiente para continuar; no se ha escrito ningún resultado"));
    } catch (const std::exception& error) {
        decir_error(local("fallo inesperado (") + error.what() + ")");
    } catch (...) {
        decir_error(local("fallo inesperado"));
    }
    return 1;
}

}  // namespace anillos
