// The bounds of the run's parameters, one place for the dialogue and the command line.
#pragma once

#include <climits>

namespace anillos {

constexpr int minimo_atomos = 3;      // N: a ring has three atoms or more
constexpr int minimo_moleculas = 1;   // max: room for one ring at least
constexpr int minimo_posiciones = 1;  // size_s: one start position at least
constexpr int minimo_posicion = 1;    // a start position lies between 1 and N

}  // namespace anillos
