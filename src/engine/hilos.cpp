// The number of threads of the pair engine, when the user chooses it.
#include "engine/hilos.hpp"

#include <omp.h>

namespace anillos {

void fijar_hilos_pares(int hilos) { omp_set_num_threads(hilos); }

}  // namespace anillos
