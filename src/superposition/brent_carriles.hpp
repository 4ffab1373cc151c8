// Many Brent searches stepped together: their state in columns, one step per objective value.
//
// Row k of the state holds quantity k (FilaBrent) of every search, one column each, as
// `BusquedaBrent` holds it. A step takes in the value at each column's u and leaves there
// what continuar_brent would have left, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "superposition/brent_reanudable.hpp"

namespace anillos {

enum FilaBrent {
    fila_a,
    fila_b,
    fila_x,
    fila_w,
    fila_v,
    fila_fx,
    fila_fw,
    fila_fv,
    fila_e,
    fila_d,
    fila_u,
    filas_brent
};

struct ColumnasBrent {
    float* filas;               // quantity k of column p at filas[k * columnas_fila + p]
    std::size_t columnas_fila;  // columns per row, a multiple of the lanes' width (8 or 16)
    std::int32_t* iteracion;    // per column, as BusquedaBrent::iteracion
    float tol;                  // the relative tolerance, the same for every column
};

// What one step left in a column.
enum PasoBrent : unsigned char {
    paso_sigue,    // the next abscissa wanted is in row u
    paso_termina,  // converged: the least value is fx, at x
    paso_limite,   // the iteration limit, the message given: the least value is fx, at x
    paso_dudoso,   // the value was taken in and the iteration counted, but the lanes could not
                   // vouch for the next trial point: plantear_brent must be run on the column
};

// Steps columns 0 .. n-1 with the objective values `valores`, reports in desenlace[p], and
// returns how many columns it left paso_dudoso. The lanes also step the columns up to the
// next multiple of 8 (padding, never reported). Only on a processor with AVX2 and FMA.
int pasos_brent_avx2(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace);

// The same, sixteen columns at a time, up to the next multiple of 16 (columnas_fila must be
// one). Only on a processor with AVX-512F and AVX-512DQ.
int pasos_brent_avx512(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace);

// The same, four columns at a time, up to the next multiple of 4. Only on 64-bit ARM.
int pasos_brent_neon(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace);

// The same, one column after another through continuar_brent (never paso_dudoso, no padding).
int pasos_brent_escalar(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace);

// A column to a search and back.
BusquedaBrent columna_brent(ColumnasBrent s, std::size_t p);
void guardar_columna_brent(ColumnasBrent s, std::size_t p, const BusquedaBrent& busqueda);

}  // namespace anillos
