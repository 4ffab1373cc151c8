// What the run says on standard error about its results: the expected sizes before the
// pairs, the progress while they are computed and one closing line.
#pragma once

#include <chrono>
#include <string>

#include "console/progreso.hpp"
#include "output/estimacion.hpp"
#include "output/seguimiento.hpp"

namespace anillos {

struct Informe {
    bool mensajes = false;  // the sizes and the closing line are written
    bool puntos = true;     // the writer's dots on standard output
    Progreso progreso;      // shown whenever standard error is a terminal
    Estimacion estimacion;
    std::string lista, detalle;  // "" for a text file left out
    std::vector<ArchivoPrevisto> binarios;
    std::chrono::steady_clock::time_point inicio;
    int L = 0;
    int hilos = 1;  // threads of the pair engine, for the closing line
};

// The writer's hooks that feed `informe`.
Seguimiento seguimiento_de(Informe* informe);

// The closing line: rings, pairs, threads, time and the sizes of both files.
void informe_final(const Informe* informe);

}  // namespace anillos
