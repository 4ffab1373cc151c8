// A stopped run continued from its checkpoint, or discarded.
#pragma once

#include "console/opciones.hpp"
#include "driver/ejecucion.hpp"

namespace anillos {

// --reanudar BASE: the checkpoint read and checked against the program's version and the
// data file, and the run continued to its published results; the exit status as for a run
// from the options. Whatever refuses it (no checkpoint, a damaged or foreign one, another
// version, a changed data file, results already published) ends it with ErrorFatal before
// any file is touched.
int reanudar_ejecucion(const Opciones& opciones, const Ejecucion& ejecucion);

// --descartar BASE: the checkpoint and the unfinished files it holds removed; nothing
// published is touched.
int descartar_ejecucion(const Opciones& opciones);

}  // namespace anillos
