// Every pair of stored rings, computed on all threads and delivered in pair order.
#pragma once

#include <cstdint>

#include "pares/bloque_pares.hpp"

namespace anillos {

// A CalculoPares: computes distancia_d for every pair i < j of the first `L` molecules of If,
// on the threads of OpenMP (OMP_NUM_THREADS, by default every core the process may use),
// and hands the results to `entregar` in blocks of the pairs ready, in pair order, without
// text, while the other threads run ahead within a bounded window. Runs on at most
// hilos_reservados() threads, each on its own scratch set of the working state. Returns false
// when `entregar` asked to stop; a failure on any thread is raised again on the calling thread.
bool calcular_pares(int L, EntregaBloque entregar, void* contexto);

// The same with `par` computing each pair instead of calcular_par (a scripted one in tests).
bool calcular_pares_con(ResultadoPar (*par)(int i, int j), int L, EntregaBloque entregar, void* contexto);

// The threads calcular_pares would use: what to reserve the working state for.
int hilos_pares();

// Pairs held at most between computing and delivery.
constexpr std::int64_t ventana_pares = 1 << 14;

}  // namespace anillos
