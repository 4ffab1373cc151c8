// The end of a run that failed, the same for both executables.
#pragma once

#include <exception>

namespace anillos {

// Says on standard error why the run ends ("anillos: error: ..."), whatever was thrown:
// ErrorFatal with its message, std::bad_alloc as memory that ran out, anything else as an
// unexpected failure. Returns the exit status: ErrorFatal's own (2 for a wrong command line),
// else 1.
int informar_fallo(const std::exception_ptr& fallo);

}  // namespace anillos
