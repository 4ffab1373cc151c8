// Every pair of stored rings, computed by all the ranks of an MPI job, each on its threads,
// and delivered in pair order on rank 0.
#pragma once

#include "state/resultado_par.hpp"

// Rank 0: hands the run's data to the other ranks, deals the pairs in blocks to every rank
// (itself included) and hands each result to `entregar` in pair order, as calcular_pares
// does; so the writer, its files and its carried-over best-match record are those of a
// one-process run. Returns false when `entregar` asked to stop; a failure on any thread is
// raised again on the calling thread.
bool calcular_pares_mpi(int L, EntregaPar entregar, void* contexto);

// Other ranks: computes the blocks that rank 0 deals until it says there are no more.
// The run's data must have been received (recibir_datos_mpi) and D, M and J built.
void trabajar_pares_mpi(int L);
