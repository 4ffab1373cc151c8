// The K nearest rings of every ring, kept in an L x K table while the pairs go by.
//
// Plain procedures over two arrays of L*K values, row r (from element r*K) for ring r:
// `indices` holds the other rings' numbers and `distancias` their distances, in ascending
// order of distance, a tie going to the lower number; a distance that is not a number comes
// after every number. A place not yet filled holds index -1 and distance NaN, so that with
// fewer than K other rings the rest of a row stays so. The outcome depends only on the pairs
// offered, never on their order: any engine, any schedule gives the same table.
#pragma once

#include <cstdint>

namespace anillos {

// Every place of the L x K table empty.
void iniciar_vecinos(std::int64_t L, int K, std::int32_t* indices, float* distancias);

// Offers ring `otro` at distance `d` to one row of K places (its first index and distance).
void ofrecer_vecino(int K, std::int32_t* indices_fila, float* distancias_fila, std::int32_t otro, float d);

// The pair (i, j) at distance `d`: j offered to row i and i to row j.
void anotar_par_vecinos(int K, std::int32_t* indices, float* distancias, std::int32_t i, std::int32_t j, float d);

// The whole table from a condensed distance matrix of L rings (pair order i < j, row after
// row: the layout of the distance list).
void vecinos_de_condensada(std::int64_t L, int K, const float* condensada, std::int32_t* indices, float* distancias);

}  // namespace anillos
