// The bytes of a data file one at a time, from memory or from an open file read in pieces.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

namespace anillos {

// Hands out the bytes in order with one byte of look-ahead and counts the lines passed. A file
// is read in pieces of `tamano_pieza` bytes, so that reading it costs one piece of memory
// whatever its size.
class Fuente {
public:
    static constexpr std::size_t tamano_pieza = 1 << 16;

    Fuente(const char* datos, std::size_t longitud) : p_(datos), fin_(datos + longitud) {}
    explicit Fuente(std::FILE* archivo) : archivo_(archivo), pieza_(std::make_unique<char[]>(tamano_pieza)) {}

    // The next byte (0 to 255), or -1 at the end of the data or after a failed read.
    int mirar() { return p_ < fin_ || rellenar() ? static_cast<unsigned char>(*p_) : -1; }
    // Passes the byte that mirar() has just returned.
    void avanzar() {
        if (*p_++ == '\n') ++linea_;
    }
    // Passes `prefijo` when the data begin with it; only before the first byte is passed.
    bool saltar_prefijo(const char* prefijo, std::size_t longitud);

    long linea() const { return linea_; }         // the line of the next byte, from 1
    int error_lectura() const { return error_; }  // errno of a failed read, or 0

private:
    const char* p_ = nullptr;
    const char* fin_ = nullptr;
    std::FILE* archivo_ = nullptr;
    std::unique_ptr<char[]> pieza_;
    long linea_ = 1;
    int error_ = 0;
    bool agotada_ = false;

    bool rellenar();
};

}  // namespace anillos
