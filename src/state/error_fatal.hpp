// The one way a run ends early: an error that carries its Spanish message up to main.
#pragma once

#include <stdexcept>
#include <string>

// A condition that ends the run: a data file that cannot be used, memory that cannot be
// had, results that cannot be written, the end of the input. `what()` is the whole text
// for standard error, line ends included; main alone prints it and returns status 1.
class ErrorFatal : public std::runtime_error {
public:
    explicit ErrorFatal(const std::string& mensaje) : std::runtime_error(mensaje) {}
};

// Throws ErrorFatal with the message formatted as printf does.
[[noreturn]] void lanzar_error(const char* formato, ...) __attribute__((format(printf, 1, 2)));
