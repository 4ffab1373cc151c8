// The one way a run ends early: an error that carries its message up to main.
#pragma once

#include <stdexcept>
#include <string>

namespace anillos {

// A condition that ends the run: a data file that cannot be used, memory that cannot be
// had, results that cannot be written, the end of the input, a command line that cannot be
// understood. `what()` is the message alone, in the locale's character set, without the
// program's name, a final stop or a line end: main frames it ("anillos: error: ...") and ends
// with `estado()`.
class ErrorFatal : public std::runtime_error {
public:
    explicit ErrorFatal(const std::string& mensaje, int estado = 1) : std::runtime_error(mensaje), estado_(estado) {}
    int estado() const { return estado_; }

private:
    int estado_;
};

// Throws ErrorFatal (status 1) with the message formatted as printf does. `formato` is the
// program's own Spanish text in UTF-8, shown in the locale's character set; the values put
// into it (names of files and rings) are shown as they are.
[[noreturn]] void lanzar_error(const char* formato, ...) __attribute__((format(printf, 1, 2)));

}  // namespace anillos
