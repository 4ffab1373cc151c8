// The grammar of the data file: name;a;b;c;alpha;beta;gamma;x1;y1;z1;...;zN, record after record.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace anillos {

// Room for every ring a data file of `bytes` bytes can hold: by the grammar, a record of
// N atoms takes at least 12 + 6N bytes (an empty name and its ';', 6 + 3N one-digit numbers
// with one separator between them, the line end before the next record), and the last
// record needs no line end.
int capacidad_para(std::size_t bytes, int N);

// Where and why a data file cannot be read.
struct ErrorDatos {
    int registro = 0;    // record number, from 1
    long linea = 0;      // line number, from 1
    std::string nombre;  // the molecule's name, when it was read
    std::string motivo;  // what is wrong, in Spanish
};

// Hears of every record as it is read, before it is normalised: record k's numbers as read,
// its six cell parameters (a, b, c in the data's length unit, alpha, beta, gamma in degrees)
// and its 3*N fractional coordinates, atom after atom.
struct ReceptorRegistros {
    void (*recibir)(void* contexto, int k, const float* celda, const float* fraccionarias);
    void* contexto;
};

// Reads every record of the data into the working state: each name into its slot of
// `nombres`, the numbers through the normalisation chain into its slot of `If`, and `leidas`.
// The blocks of the reader must be allocated. Returns false, with `error` filled, at the
// first record that breaks the format or the limits, or at a failed read; the slots written
// until then must not be used. The data are `datos` (the whole file in memory) or an open
// file, read record by record: its memory is that of the working state and one piece of
// the file, whatever the file's size. `receptor`, when given, hears of every record.
bool leer_registros(const char* datos, std::size_t longitud, ErrorDatos* error,
                    const ReceptorRegistros* receptor = nullptr);
bool leer_registros(std::FILE* archivo, ErrorDatos* error, const ReceptorRegistros* receptor = nullptr);

// The normalisation chain of one record, with the reader's checks: the cell parameters
// `celda` and the fractional coordinates in the work block `fractional` become slot k of If.
// Returns what is wrong, in Spanish, when the cell cannot exist or the ring cannot be
// normalised in single precision (the slot must then not be used); empty when all is well.
std::string normalizar_anillo(const float* celda, int k);

}  // namespace anillos
