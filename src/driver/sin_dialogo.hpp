// A run from the command line: every parameter given, no question asked, a summary on
// standard output.
#pragma once

#include <cstddef>

#include "console/opciones.hpp"
#include "driver/ejecucion.hpp"

// Runs the whole calculation for `opciones` with the engine of `ejecucion`. A data file that cannot be read or used and
// a result name that is taken end the run (ErrorFatal) with one message.
void ejecutar_sin_dialogo(const Opciones& opciones, const Ejecucion& ejecucion);

// Room for every ring a data file of `bytes` bytes can hold: a record of N atoms takes at
// least 12 + 6N bytes (an empty name, one-digit numbers, one separator between them).
int capacidad_para(std::size_t bytes, int N);
