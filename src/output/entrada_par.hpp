// One pair's entry written to the distance list and the detail report.
#pragma once

#include <cstdio>

#include "pares/resultado_par.hpp"

namespace anillos {

// Formats the entry of pair (i, j) (formatear_entrada) with `registro`, the best-match record
// after the pair, and writes it to both files (to those of them that are not null).
void escribir_entrada(std::FILE* lista, std::FILE* detalle, int i, int j, const ResultadoPar& par,
                      const ResultadoPar& registro);

}  // namespace anillos
