// Why a result file could not be created or written, said in Spanish.
#include "output/motivo_error.hpp"

#include <cerrno>

#include "state/mensajes.hpp"

namespace anillos {

namespace {

// Turns an errno value into a short Spanish phrase, which motivo_error then passes through local.
// Codes with a common cause share one phrase: EACCES and EPERM both read as a lack of permission,
// EMFILE and ENFILE as too many open files.
std::string motivo(int numero_error) {
    switch (numero_error) {
        case ENOENT: return "la carpeta no existe";
        case ENOTDIR: return "una parte de la ruta no es una carpeta";
        case EACCES:
        case EPERM: return "no hay permiso para escribir ahí";
        case EROFS: return "el sistema de archivos es de solo lectura";
        case ENAMETOOLONG: return "el nombre es demasiado largo para el sistema";
        case EISDIR: return "es una carpeta";
        case ENOSPC: return "no queda espacio en el disco";
        case EDQUOT: return "se ha agotado la cuota de disco";
        case EFBIG: return "el archivo supera el tamaño máximo permitido";
        case EIO: return "error de entrada/salida del dispositivo";
        case EMFILE:
        case ENFILE: return "hay demasiados archivos abiertos";
        // Any other code, zero included, keeps its number in the phrase so that it can still be
        // looked up.
        default: return "error del sistema número " + std::to_string(numero_error);
    }
}

}  // namespace

std::string motivo_error(int numero_error) { return local(motivo(numero_error)); }

}  // namespace anillos
