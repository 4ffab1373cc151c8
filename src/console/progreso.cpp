// The progress of the pairs on standard error when it is a terminal: fraction, rate, time left.
#include "console/progreso.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "state/mensajes.hpp"

namespace anillos {

namespace {

constexpr std::chrono::milliseconds pausa{250};  // four redraws a second at most

}  // namespace

// Rounds to whole seconds before choosing the unit, so 59.6 gives "1 min 00 s" and not "60 s".
// Negative input counts as 0. From one hour on the leftover seconds are cut, not rounded: 7499
// gives "2 h 04 min".
std::string duracion_legible(double segundos) {
    const long long s = std::llround(segundos < 0 ? 0 : segundos);
    char texto[48];
    if (s < 60)
        std::snprintf(texto, sizeof texto, "%lld s", s);
    else if (s < 3600)
        std::snprintf(texto, sizeof texto, "%lld min %02lld s", s / 60, s % 60);
    else
        std::snprintf(texto, sizeof texto, "%lld h %02lld min", s / 3600, s / 60 % 60);
    return texto;
}

std::string linea_progreso(std::int64_t hechos, std::int64_t total, double segundos) {
    // An empty run counts as complete, which also avoids dividing by zero.
    const double fraccion = total > 0 ? static_cast<double>(hechos) / static_cast<double>(total) : 1.0;
    char texto[160];
    int n = std::snprintf(texto, sizeof texto, "pares %s de %s (%.1f %%)", cifras(hechos).c_str(),
                          cifras(total).c_str(), 100.0 * fraccion);
    // Without a finished pair or elapsed time there is no rate to divide by, so the line ends
    // after the percentage.
    if (hechos > 0 && segundos > 0) {
        const double ritmo = static_cast<double>(hechos) / segundos;
        // The unrounded rate is used here: 300 of 1200 pairs in 60 s is 5 per second, so the 900
        // left need "3 min 00 s".
        const std::string quedan = duracion_legible(static_cast<double>(total - hechos) / ritmo);
        std::snprintf(texto + n, sizeof texto - static_cast<std::size_t>(n), ", %s pares/s, quedan %s",
                      cifras(std::llround(ritmo)).c_str(), quedan.c_str());
    }
    return texto;
}

// st_rdev identifies the device itself, so two descriptors opened separately on one terminal still
// match.
bool progreso_comparte_terminal() {
    struct stat salida, errores;
    return isatty(STDOUT_FILENO) && isatty(STDERR_FILENO) && fstat(STDOUT_FILENO, &salida) == 0 &&
           fstat(STDERR_FILENO, &errores) == 0 && salida.st_rdev == errores.st_rdev;
}

Progreso::~Progreso() { terminar_progreso(this); }

void empezar_progreso(Progreso* p, std::int64_t total, bool puntos) {
    p->activo = isatty(STDERR_FILENO) != 0 && !(puntos && progreso_comparte_terminal());
    p->total = total;
    p->inicio = std::chrono::steady_clock::now();
    p->ultima = p->inicio - pausa;  // the first news is shown at once
    p->mostrado = false;
}

void avanzar_progreso(Progreso* p, std::int64_t hechos) {
    if (!p->activo) return;
    const auto ahora = std::chrono::steady_clock::now();
    // Skipped calls leave `ultima` alone; otherwise frequent calls would keep postponing the
    // redraw.
    if (ahora - p->ultima < pausa) return;
    p->ultima = ahora;
    // Measured from the start, so the rate is the average of the whole run.
    const double segundos = std::chrono::duration<double>(ahora - p->inicio).count();
    const std::string linea = linea_progreso(hechos, p->total, segundos);
    // Back to the left margin and clear the rest of the line before redrawing it.
    std::fprintf(stderr, "\r\033[K%s", linea.c_str());
    std::fflush(stderr);
    p->mostrado = true;
}

// `mostrado` makes a second call harmless: the destructor writes nothing after an explicit end,
// nor when no line was drawn.
void terminar_progreso(Progreso* p) {
    if (!p->mostrado) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    p->mostrado = false;
}

}  // namespace anillos
