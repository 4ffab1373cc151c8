// Every pair of stored rings, computed and formatted by all the ranks of an MPI job, each on
// its threads, and delivered in pair order on rank 0.
#pragma once

#include "pares/bloque_pares.hpp"

namespace anillos {

// Rank 0 (a CalculoPares): hands the run's data to the other ranks, deals the pairs in
// blocks to every rank (itself included), each formatted where it is computed, and hands
// the blocks to `entregar` in pair order; so the writer appends the
// bytes of a one-process run and applies the carried-over best-match record across the
// blocks' boundaries. Returns false when `entregar` asked to stop; a failure on any thread
// is raised again on the calling thread.
bool calcular_pares_mpi(int L, EntregaBloque entregar, void* contexto);

// Other ranks: computes and formats the blocks that rank 0 deals until it says there are no
// more. The run's data must have been received (recibir_datos_mpi) and D, M and J built.
void trabajar_pares_mpi(int L);

}  // namespace anillos
