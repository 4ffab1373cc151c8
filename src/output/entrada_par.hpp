// One pair's entry in the distance list and in the detail report.
#pragma once

#include <cstdio>

#include "state/resultado_par.hpp"

// The entry as text (a FormatoEntrada): "%.5f\n" for the list and
// "i j:<name i> <name j>;\td: ..., s=, v=, a=, b=, gamma=\n\n" for the detail report, the
// condition and angle taken from `registro`. Every writer of entries, on any process, uses it.
void formatear_entrada(int i, int j, const ResultadoPar& par, const ResultadoPar& registro, char* lista,
                       unsigned* largo_lista, char* detalle, unsigned* largo_detalle);

// Writes the entry to both files. `registro` is the best-match record as a one-thread run
// holds it: a pair whose distance came below the starting 10000 replaces it, any other pair
// shows the previous pair's condition and angle.
void escribir_entrada(std::FILE* lista, std::FILE* detalle, int i, int j, const ResultadoPar& par,
                      ResultadoPar* registro);
