// The binary results of a run as the pairs go by: the matrix and the detail records appended
// in pair order, the nearest rings of every ring kept in memory and written at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "pares/resultado_par.hpp"

namespace anillos {

// The open files (null when not written) and what lies between two pairs: how many pairs are
// in the files, which fixes each file's size (bytes_npy), and the table of neighbours, which
// the matrix alone can give again (vecinos_de_condensada).
struct SalidaBinaria {
    std::FILE* matriz = nullptr;   // "<base>.npy": the distance of every pair, <f4
    std::FILE* detalle = nullptr;  // "<base>_detalle.npy": 12-byte records, as the detail report
    std::FILE* vecinos = nullptr;  // "<base>_vecinos.npy": L x K (index <i4, distance <f4)
    int L = 0;
    int K = 0;
    std::int64_t escritos = 0;
    std::vector<std::int32_t> indices;  // L x K, see vecinos.hpp
    std::vector<float> distancias;
};

// The headers of the matrix and the detail file, and an empty table of neighbours when they
// are written (K > 0). `s->L` and `s->K` must be set.
void empezar_binaria(SalidaBinaria* s);

// The next pair in pair order, (i, j): its distance from `par`, the condition and angle from
// `registro`, the best-match record that the detail report shows for it.
void anotar_binaria(SalidaBinaria* s, int i, int j, const ResultadoPar& par, const ResultadoPar& registro);

// After the last pair: the neighbours' file, whole.
void terminar_binaria(SalidaBinaria* s);

// The size of a file of `valores` values of `bytes` bytes each, its header of `descr` and
// `forma` included: the matrix and detail files after a number of pairs, the neighbours' file.
std::uint64_t bytes_npy(const char* descr, const std::vector<std::int64_t>& forma, std::int64_t valores, int bytes);

}  // namespace anillos
