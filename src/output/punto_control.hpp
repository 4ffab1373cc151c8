// The checkpoint of a run: what it takes to go on from a point in pair order and end with
// the same bytes as a run that never stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/salidas.hpp"
#include "pares/resultado_par.hpp"

namespace anillos {

// Everything a stopped run leaves for the one that continues it. Written beside the
// unfinished result files, under a hidden name of the base ("<folder>/.<base>.reanudable").
struct PuntoControl {
    std::string version;       // of the program that wrote it; another version refuses it
    std::string dueno;         // the process that wrote it (process/dueno.hpp)
    std::string datos;         // the data file as given, as the description names it
    std::string datos_abierto;  // the same file by an absolute path, to be read again
    std::string sha256;        // of the data file's bytes
    int N = 0, capacidad = 0, L = 0;
    std::vector<int> S;
    SalidasPedidas pedidas;     // the files of the run (datos and sha256 as above)
    std::int64_t hechos = 0;    // pairs in the files, in pair order
    ResultadoPar registro{};    // the best-match record after the last of them
    std::int64_t avisos = 0;    // minimiser messages so far
    // The unfinished file of every result, in the order of archivos_de_salida, and its size
    // after `hechos` pairs.
    std::vector<std::string> temporales;
    std::vector<std::uint64_t> tamanos;
    // The nearest rings kept so far (L x K, see vecinos.hpp); empty without K.
    std::vector<std::int32_t> indices;
    std::vector<float> distancias;
};

// Where the checkpoint of `base` lives.
std::string ruta_punto(const std::string& base);

// Whether `nombre` (the last part of a path) is a checkpoint's name.
bool es_punto(const std::string& nombre);

// Writes `p` to `ruta` as one step: a new file beside it, written out to the disk, then
// renamed over the old one, which stays whole until then. Returns 0 or the reason (errno).
int guardar_punto(const PuntoControl& p, const std::string& ruta);

// Removes the checkpoint at `ruta` and any new one that a killed run left half written
// beside it. Returns 0 or the reason why the checkpoint stays.
int borrar_punto(const std::string& ruta);

enum class LecturaPunto {
    leido,
    no_hay,     // nothing under that name
    ilegible,   // cannot be opened or read: `numero_error`
    ajeno,      // not a checkpoint of this program
    danado,     // a checkpoint, but cut short or changed
};
LecturaPunto leer_punto(const std::string& ruta, PuntoControl* p, int* numero_error);

// The unfinished files (last parts of their names) that the checkpoints of `carpeta` hold:
// files of stopped runs waiting to be continued, which no other run may take for stale.
std::vector<std::string> temporales_con_punto(const std::string& carpeta);

}  // namespace anillos
