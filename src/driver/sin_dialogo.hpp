// A run from the command line: every parameter given or taken from the data file, no
// question asked, a summary on standard output.
#pragma once

#include "console/opciones.hpp"
#include "driver/ejecucion.hpp"
#include "output/escribir_archivo.hpp"

namespace anillos {

// Runs the whole calculation for `opciones` with the engine of `ejecucion`. A data file that
// cannot be read or used and a result name that is taken end the run (ErrorFatal) with one
// message.
// Returns the exit status: 0, or estado_detenido_por_tiempo when --tiempo-max stopped it
// with its checkpoint.
int ejecutar_sin_dialogo(const Opciones& opciones, const Ejecucion& ejecucion);

// The status of a run that stopped at its time limit with a checkpoint, to be continued.
constexpr int estado_detenido_por_tiempo = 3;

// The checkpoints' interval and the time limit that the options ask for, the same for a new
// run and for one continued.
Reanudacion reanudacion_de(const Opciones& opciones);

// The pairs written for `base` and the summary on standard output: the files, published or,
// with a checkpoint that stopped the run in time, kept to go on. Returns the exit status.
int escribir_y_resumir(const Ejecucion& ejecucion, const std::string& base, const SalidasPedidas& pedidas,
                       const Reanudacion* reanudacion, bool silencio);

}  // namespace anillos
