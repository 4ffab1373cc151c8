// A run from the command line: every parameter given, no question asked, a summary on
// standard output.
#pragma once

#include "console/opciones.hpp"
#include "driver/ejecucion.hpp"

namespace anillos {

// Runs the whole calculation for `opciones` with the engine of `ejecucion`. A data file that cannot be read or used and
// a result name that is taken end the run (ErrorFatal) with one message.
void ejecutar_sin_dialogo(const Opciones& opciones, const Ejecucion& ejecucion);

}  // namespace anillos
