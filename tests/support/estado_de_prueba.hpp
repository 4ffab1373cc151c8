// A working state reserved for one test, as a run reserves it, and released however the test ends.
#pragma once

#include <algorithm>
#include <vector>

#include "state/estado.hpp"

using namespace anillos;

// Sets N, max and the start positions, reserves every block of the working state for
// `hilos` threads and fills D, M and J; the destructor releases it all and clears the
// parameters and the calling thread's best-match record. `S` has room for
// `capacidad_s` positions, so that a test may change them (see poner_inicios).
class EstadoDePrueba {
public:
    explicit EstadoDePrueba(int atomos, int moleculas = 1, const std::vector<int>& inicios = {1}, int hilos = 1,
                            int capacidad_s = 16) {
        liberar_estado();
        std::vector<int> con_holgura = inicios;
        con_holgura.resize(static_cast<std::size_t>(std::max(capacidad_s, static_cast<int>(inicios.size()))), 1);
        preparar_estado(atomos, moleculas, con_holgura.data(), static_cast<int>(con_holgura.size()), hilos);
        poner_inicios(inicios);
    }
    ~EstadoDePrueba() {
        liberar_estado();
        N = max = size_s = leidas = 0;
        umin = vmin = amin = bmin = 0;
        dmin = gamma_min = 0.0f;
    }
    EstadoDePrueba(const EstadoDePrueba&) = delete;
    EstadoDePrueba& operator=(const EstadoDePrueba&) = delete;

    // The start positions of the next pair distances (at most the capacity reserved).
    static void poner_inicios(const std::vector<int>& inicios) {
        std::copy(inicios.begin(), inicios.end(), S);
        size_s = static_cast<int>(inicios.size());
    }
};
