// The description of a run's binary results (BASE.json): what each file holds, for a script
// that reads the matrix without the data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace anillos {

struct DescripcionResultados {
    int N = 0;
    std::vector<int> S;  // the start positions as given, counted from 1
    int L = 0;
    // The names of the L rings: slots of `largo_ranura` bytes, each name ended by ';'.
    const char* nombres = nullptr;
    int largo_ranura = 0;
    std::string datos;   // the data file, as given
    std::string sha256;  // of its bytes, as read
    // The files written, by their names in the folder of the description; empty when not written.
    std::string matriz, detalle, vecinos, lista, informe;
    int K = 0;  // neighbours per ring, when `vecinos` is written
};

// The whole description as one UTF-8 JSON object ended by a line end. The bytes of a name or
// a path that are not UTF-8 are taken as Latin-1, the encoding of older data files.
std::string texto_json(const DescripcionResultados& d);

// `texto` as a JSON string, quotes included.
std::string cadena_json(const char* texto, std::size_t largo);

}  // namespace anillos
