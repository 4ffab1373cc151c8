// A team of OpenMP threads that compute pairs, each on its own scratch set, whose first
// failure reaches the calling thread.
#pragma once

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include "state/estado.hpp"

namespace anillos {

// Runs trabajo(hilo) on min(omp_get_max_threads(), hilos_reservados()) threads, the calling
// thread as thread 0; each uses scratch set `hilo` of the working state, and the calling
// thread keeps set 0 afterwards. When a thread fails, the first failure is kept and
// al_fallar() is called on the failing thread to stop the others (it must not throw);
// once every thread has ended, that failure is raised again on the calling thread.
template <typename Trabajo, typename AlFallar>
void en_equipo(Trabajo trabajo, AlFallar al_fallar) {
    std::atomic<bool> fallado{false};
    std::exception_ptr fallo;
    const int hilos = std::min(omp_get_max_threads(), hilos_reservados());
#pragma omp parallel num_threads(hilos)
    {
        const int hilo = omp_get_thread_num();
        usar_bloques_busqueda(hilo);
        try {
            trabajo(hilo);
        } catch (...) {
            if (!fallado.exchange(true)) fallo = std::current_exception();
            al_fallar();
        }
        if (hilo != 0) dejar_bloques_busqueda();
    }
    if (fallo) std::rethrow_exception(fallo);
}

}  // namespace anillos
