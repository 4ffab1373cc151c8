// What the run says on standard error about its results: the expected sizes before the
// pairs, the progress while they are computed and one closing line.
#include "output/informe.hpp"

#include <sys/stat.h>

#include <cstdio>

namespace {

void empezar(void* contexto, int L, const std::string& lista, const std::string& detalle) {
    Informe* in = static_cast<Informe*>(contexto);
    in->L = L;
    in->lista = lista;
    in->detalle = detalle;
    in->estimacion = estimar_resultados(L);
    in->inicio = std::chrono::steady_clock::now();
    if (in->mensajes) {
        const Estimacion& e = in->estimacion;
        std::fflush(stdout);
        std::fprintf(stderr, "Pares a comparar: %lld; tamano previsto: '%s' %s, '%s' %s.\n",
                     static_cast<long long>(e.pares), lista.c_str(), tamano_legible(e.lista).c_str(), detalle.c_str(),
                     tamano_legible(e.detalle).c_str());
        const std::int64_t libre = espacio_libre(lista);
        if (libre >= 0 && static_cast<std::uint64_t>(libre) < e.lista + e.detalle)
            std::fprintf(stderr, "Aviso: la carpeta de los resultados solo tiene %s libres y harian falta %s.\n",
                         tamano_legible(static_cast<std::uint64_t>(libre)).c_str(),
                         tamano_legible(e.lista + e.detalle).c_str());
    }
    empezar_progreso(&in->progreso, in->estimacion.pares);
}

void avanzar(void* contexto, std::int64_t hechos) {
    avanzar_progreso(&static_cast<Informe*>(contexto)->progreso, hechos);
}

void terminar(void* contexto) { terminar_progreso(&static_cast<Informe*>(contexto)->progreso); }

long long tamano(const std::string& archivo) {
    struct stat s;
    return stat(archivo.c_str(), &s) == 0 ? static_cast<long long>(s.st_size) : -1;
}

}  // namespace

Seguimiento seguimiento_de(Informe* informe) {
    Seguimiento s;
    s.puntos = informe->puntos;
    s.contexto = informe;
    s.empezar = empezar;
    s.avanzar = avanzar;
    s.terminar = terminar;
    return s;
}

void informe_final(const Informe* in) {
    if (!in->mensajes) return;
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - in->inicio).count();
    char tiempo[48];
    if (segundos < 60)
        std::snprintf(tiempo, sizeof tiempo, "%.1f s", segundos);
    else
        std::snprintf(tiempo, sizeof tiempo, "%s", duracion_legible(segundos).c_str());
    std::fflush(stdout);
    // After the dialogue's dots, the line starts on a line of its own.
    std::fprintf(stderr, "%sFin: %d moleculas, %lld pares, %d hilos, %s; '%s' %lld bytes, '%s' %lld bytes.\n",
                 in->puntos ? "\n" : "", in->L, static_cast<long long>(in->estimacion.pares), in->hilos, tiempo,
                 in->lista.c_str(), tamano(in->lista), in->detalle.c_str(), tamano(in->detalle));
}
