// The number of threads of the pair engine, when the user chooses it.
#pragma once

namespace anillos {

// From here on the pair engine runs on `hilos` threads (1 or more) instead of those that
// OMP_NUM_THREADS or the cores give; hilos_pares() reports them.
void fijar_hilos_pares(int hilos);

}  // namespace anillos
