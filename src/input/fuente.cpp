// The bytes of a data file one at a time, from memory or from an open file read in pieces.
#include "input/fuente.hpp"

#include <cerrno>
#include <cstring>

namespace anillos {

bool Fuente::rellenar() {
    if (archivo_ == nullptr || agotada_) return false;
    errno = 0;
    const std::size_t n = std::fread(pieza_.get(), 1, tamano_pieza, archivo_);
    if (n == 0) {
        agotada_ = true;
        if (std::ferror(archivo_)) error_ = errno != 0 ? errno : EIO;
        return false;
    }
    p_ = pieza_.get();
    fin_ = p_ + n;
    return true;
}

bool Fuente::saltar_prefijo(const char* prefijo, std::size_t longitud) {
    // The first piece holds the whole prefix unless the data are shorter.
    if (mirar() < 0 || static_cast<std::size_t>(fin_ - p_) < longitud || std::memcmp(p_, prefijo, longitud) != 0)
        return false;
    p_ += longitud;
    return true;
}

}  // namespace anillos
