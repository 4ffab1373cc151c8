// One pair's entry as text: the same bytes in the result files, wherever it is formatted.
#pragma once

#include "pares/resultado_par.hpp"

namespace anillos {

// Room for the longest entry: a float printed with "%.5f" takes at most 47 bytes, and the
// detail line holds two names of up to 211 bytes, two ring numbers and four small integers.
constexpr unsigned largo_lista_max = 64;
constexpr unsigned largo_detalle_max = 768;

// The entry of pair (i, j): "%.5f\n" for the list into `lista` and
// "i j:<name i> <name j>;\td: ..., s=, v=, a=, b=, gamma=\n\n" for the detail report into
// `detalle`, the condition and angle taken from `registro`, the best-match record after the
// pair; their lengths through `largo_lista` and `largo_detalle`. Every writer of entries, on
// any process, uses it.
void formatear_entrada(int i, int j, const ResultadoPar& par, const ResultadoPar& registro, char* lista,
                       unsigned* largo_lista, char* detalle, unsigned* largo_detalle);

}  // namespace anillos
