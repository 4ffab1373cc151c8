// The progress of the pairs on standard error when it is a terminal: fraction, rate, time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct Progreso {
    bool activo = false;     // standard error is a terminal
    bool en_titulo = false;  // ... the one standard output writes its dots on
    std::int64_t total = 0;
    std::chrono::steady_clock::time_point inicio, ultima;
    bool mostrado = false;
};

// Starts the clock for `total` pairs; shows nothing unless standard error is a terminal.
void empezar_progreso(Progreso* p, std::int64_t total);

// `hechos` pairs are done: redraws the line when a quarter of a second has passed since
// the last time. Cheap when it does nothing, so it may be called for every pair.
void avanzar_progreso(Progreso* p, std::int64_t hechos);

// Erases the line, so that what follows starts at the left margin.
void terminar_progreso(Progreso* p);

// True when standard output and standard error are one terminal. The dots of standard
// output stay as they are there, and a line redrawn with a carriage return would cut into
// their row, so the progress goes to the terminal's title instead (saved first and given
// back at the end; terminals without titles ignore the sequences).
bool progreso_comparte_terminal();

// The progress line: "pares 1234 de 5678 (21.7 %), 250 pares/s, quedan 17 s".
std::string linea_progreso(std::int64_t hechos, std::int64_t total, double segundos);

// A duration for people: "42 s", "3 min 07 s", "2 h 05 min".
std::string duracion_legible(double segundos);
