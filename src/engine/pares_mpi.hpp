// Every pair of stored rings, computed by all the ranks of an MPI job, each on its threads,
// and delivered in pair order on rank 0.
#pragma once

#include "output/pares.hpp"

// Rank 0: hands the run's data to the other ranks, deals the pairs in blocks to every rank
// (itself included) and hands each result to `entregar` in pair order, as calcular_pares
// does; so the writer, its files and its carried-over best-match record are those of a
// one-process run. Returns false when `entregar` asked to stop.
bool calcular_pares_mpi(int L, EntregaPar entregar, void* contexto);

// Other ranks: computes the blocks that rank 0 deals until it says there are no more.
// The run's data must have been received and the search blocks allocated.
void trabajar_pares_mpi(int L);
