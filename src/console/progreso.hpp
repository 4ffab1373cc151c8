// The progress of the pairs on standard error when it is a terminal: fraction, rate, time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace anillos {

struct Progreso {
    bool activo = false;  // the line is drawn on standard error
    std::int64_t total = 0;
    std::chrono::steady_clock::time_point inicio, ultima;
    bool mostrado = false;
    Progreso() = default;
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;
    // A run that ends with an error erases the line, so that the message starts at the margin.
    ~Progreso();
};

// Starts the clock for `total` pairs. The line is drawn only when standard error is a
// terminal, and not when the dialogue's dots (`puntos`) are written on that same terminal:
// a line redrawn with a carriage return would cut into their row, and the dots are then the
// progress.
void empezar_progreso(Progreso* p, std::int64_t total, bool puntos);

// `hechos` pairs are done: redraws the line when a quarter of a second has passed since
// the last time. Cheap when it does nothing, so it may be called for every pair.
void avanzar_progreso(Progreso* p, std::int64_t hechos);

// Erases the line, so that what follows starts at the left margin.
void terminar_progreso(Progreso* p);

// True when standard output and standard error are one terminal.
bool progreso_comparte_terminal();

// The progress line: "pares 1234 de 5678 (21.7 %), 250 pares/s, quedan 17 s", counts of
// five digits and more in groups of three ("pares 12 345 de 1 000 000").
std::string linea_progreso(std::int64_t hechos, std::int64_t total, double segundos);

// A duration for people: "42 s", "3 min 07 s", "2 h 05 min".
std::string duracion_legible(double segundos);

}  // namespace anillos
