// The results: the distance list and the detail report of every pair of rings.
#pragma once

#include <string>

#include "output/salidas.hpp"
#include "output/seguimiento.hpp"
#include "pares/bloque_pares.hpp"

namespace anillos {

// Asks for the base name, creates "<base>.txt" (never over an existing file) and the
// detail report, and writes one entry per pair (i, j), i < j, in pair order,
// printing one dot per molecule. The pairs come from the engine `calcular`, in blocks; the
// writer formats the entries that come without text and appends the others as they came.
// `seguimiento`, when given, hears of the start and the progress and may turn the dots off.
void escribir_archivo(CalculoPares calcular, const Seguimiento* seguimiento = nullptr);

// The same without a question, and with the files that `pedidas` asks for (the two text
// files when null): a base any of whose files exists, or that cannot be created, ends the
// run (ErrorFatal) with one message.
void escribir_resultados(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                         const SalidasPedidas* pedidas = nullptr);

}  // namespace anillos
