// The run of either executable: the command line read, then the dialogue or the run from
// the options, with the pair engine of that executable.
#pragma once

#include "pares/bloque_pares.hpp"

namespace anillos {

// What anillos and anillos-mpi do differently in the same run.
struct Ejecucion {
    // The pair engine.
    CalculoPares pares = nullptr;
    // The threads that computed the pairs, for the closing line; asked once the pairs are done.
    int (*hilos)() = nullptr;
    // The screen cleared and the banner in the terminal's encoding. Off under mpirun, which
    // gives rank 0 a terminal of its own even when the job's output goes to a file.
    bool consola = true;
};

// The dialogue, from the banner to the last key press. A fatal condition ends it (ErrorFatal).
void ejecutar_dialogo(const Ejecucion& ejecucion);

// Reads the command line and runs what it asks for: help, the version, a run from the
// options or, without arguments, the dialogue. Returns the exit status of a run that went
// well; a command line that cannot be understood (status 2) and a fatal condition of a run
// (status 1) are thrown (ErrorFatal) for main to report (driver/fallos.hpp).
int ejecutar_linea(int argc, const char* const* argv, const Ejecucion& ejecucion);

}  // namespace anillos
