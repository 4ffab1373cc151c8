// The grammar of the data file: name;a;b;c;alpha;beta;gamma;x1;y1;z1;...;zN, record after record.
#pragma once

#include <cstddef>
#include <string>

// Where and why a data file cannot be read.
struct ErrorDatos {
    int registro = 0;    // record number, from 1
    long linea = 0;      // line number, from 1
    std::string nombre;  // the molecule's name, when it was read
    std::string motivo;  // what is wrong, in Spanish
};

// Reads every record of `datos` (the whole file) into the working state: each name into
// its slot of `nombres`, the numbers through the normalisation chain into its slot of
// `If`, and `leidas`. The blocks of the reader must be allocated. Returns false, with
// `error` filled, at the first record that breaks the format or the limits; the slots
// written until then must not be used.
bool leer_registros(const char* datos, std::size_t longitud, ErrorDatos* error);
