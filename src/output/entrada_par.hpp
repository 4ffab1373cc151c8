// One pair's entry in the distance list and in the detail report.
#pragma once

#include <cstdio>

#include "state/resultado_par.hpp"

// Writes "%.5f\n" to the list and "i j:<name i> <name j>;\td: ..., s=, v=, a=, b=, gamma=\n\n"
// to the detail report. `registro` is the best-match record as a one-thread run holds it:
// a pair whose distance came below the starting 10000 replaces it, any other pair shows
// the previous pair's condition and angle.
void escribir_entrada(std::FILE* lista, std::FILE* detalle, int i, int j, const ResultadoPar& par,
                      ResultadoPar* registro);
