// The results: the distance list and the detail report of every pair of rings.
#pragma once

#include <string>

#include "output/punto_control.hpp"
#include "output/salidas.hpp"
#include "output/seguimiento.hpp"
#include "pares/bloque_pares.hpp"

namespace anillos {

// A run that keeps a checkpoint (output/punto_control.hpp) and may go on from one.
struct Reanudacion {
    double intervalo = 300;  // seconds between checkpoints at most
    double tiempo_max = 0;   // seconds of wall time from the start after which the run stops
                             // with a checkpoint; 0 for no limit
    // What every checkpoint says of the run: the program's version, the data file, its
    // digest, N, the capacity and S (the writer fills in the rest).
    PuntoControl datos;
    const PuntoControl* desde = nullptr;  // the checkpoint that a stopped run goes on from
};

// Asks for the base name, creates "<base>.txt" (never over an existing file) and the
// detail report, and writes one entry per pair (i, j), i < j, in pair order,
// printing one dot per molecule. The pairs come from the engine `calcular`, in blocks; the
// writer formats the entries that come without text and appends the others as they came.
// `seguimiento`, when given, hears of the start and the progress and may turn the dots off.
// With `reanudacion` the run keeps a checkpoint as escribir_con_punto does (a new run only).
void escribir_archivo(CalculoPares calcular, const Seguimiento* seguimiento = nullptr,
                      const Reanudacion* reanudacion = nullptr);

// The same without a question, and with the files that `pedidas` asks for (the two text
// files when null): a base any of whose files exists, or that cannot be created, ends the
// run (ErrorFatal) with one message.
void escribir_resultados(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                         const SalidasPedidas* pedidas = nullptr);

// How a run with a checkpoint ended.
enum class FinEscritura { publicado, detenido_por_tiempo };

// escribir_resultados with a checkpoint in `reanudacion`: a new run refuses a base that has
// a checkpoint (ErrorFatal naming --reanudar and --descartar); a run that goes on takes over
// the files that `reanudacion.desde` names and starts at its pair. A stop asked by a signal
// (process/senales.hpp) brings the checkpoint up to date and ends by that signal; the time
// limit does the same and returns detenido_por_tiempo.
FinEscritura escribir_con_punto(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                                const SalidasPedidas& pedidas, const Reanudacion& reanudacion);

// The message that refuses a new run on a base with a checkpoint: both ways out named.
std::string explicar_punto_pendiente(const std::string& base);

}  // namespace anillos
