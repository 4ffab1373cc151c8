// The results: the distance list and the detail report of every pair of rings.
#pragma once

#include "state/resultado_par.hpp"

// Asks for the base name, creates "<base>.txt" (never over an existing file) and the
// detail report, and writes one entry per pair (i, j), i < j, in pair order,
// printing one dot per molecule. The pairs come from the engine `calcular`.
void escribir_archivo(CalculoPares calcular);
