// How big the two result files of a run will be, and whether their folder has room for them.
#pragma once

#include <cstdint>
#include <string>

namespace anillos {

struct Estimacion {
    std::int64_t pares = 0;
    std::uint64_t lista = 0;    // bytes of the distance list
    std::uint64_t detalle = 0;  // bytes of the detail report
};

// The sizes for the first `L` stored molecules and the start positions S, computed from
// the names and the fixed parts of each entry. Exact while every distance is below 10
// and every angle is not negative, as they are for normalised rings.
Estimacion estimar_resultados(int L);

// Free bytes for an unprivileged user in the folder of `archivo`; -1 when unknown.
std::int64_t espacio_libre(const std::string& archivo);

// "812 bytes", "30.2 KiB", "16.4 GiB".
std::string tamano_legible(std::uint64_t bytes);

}  // namespace anillos
