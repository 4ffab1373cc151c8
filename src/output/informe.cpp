// What the run says on standard error about its results: the expected sizes before the
// pairs, the progress while they are computed and one closing line.
#include "output/informe.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "state/mensajes.hpp"

namespace anillos {

namespace {

// Every file written, with its expected size.
std::vector<ArchivoPrevisto> previstos(const Informe* in) {
    std::vector<ArchivoPrevisto> a;
    // The text files go first and the binary ones after them, so the front of the list names a
    // text file whenever one is written.
    if (!in->lista.empty()) a.push_back({in->lista, in->estimacion.lista});
    if (!in->detalle.empty()) a.push_back({in->detalle, in->estimacion.detalle});
    a.insert(a.end(), in->binarios.begin(), in->binarios.end());
    return a;
}

// The hook that starts the run's bookkeeping. It stores in the Informe behind `contexto` what
// `previstos` and `informe_final` read later, so it has to run before them; the estimate must be
// filled in before `previstos` copies sizes out of it.
void empezar(void* contexto, int L, const std::string& lista, const std::string& detalle,
             const std::vector<ArchivoPrevisto>& binarios) {
    Informe* in = static_cast<Informe*>(contexto);
    in->L = L;
    in->lista = lista;
    in->detalle = detalle;
    in->binarios = binarios;
    in->estimacion = estimar_resultados(L);
    // The clock is steady, so a change of the system's time during the run does not distort the
    // duration in the closing line.
    in->inicio = std::chrono::steady_clock::now();
    if (in->mensajes) {
        const std::vector<ArchivoPrevisto> todos = previstos(in);
        std::string tamanos;
        std::uint64_t total = 0;
        for (const ArchivoPrevisto& a : todos) {
            tamanos += (tamanos.empty() ? "'" : ", '") + a.nombre + "' " + tamano_legible(a.bytes);
            total += a.bytes;
        }
        // Standard output is buffered, so it is emptied first to keep its earlier text ahead of
        // this line when both streams reach the same terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "Pares a comparar: %s; %s: %s.\n", cifras(in->estimacion.pares).c_str(),
                     local("tamaño previsto").c_str(), tamanos.c_str());
        // The folder of the first file stands for all of them. With no file, or when the free
        // space is unknown, the value is -1 and the test below skips the warning before the cast
        // to unsigned matters.
        const std::int64_t libre = todos.empty() ? -1 : espacio_libre(todos.front().nombre);
        if (libre >= 0 && static_cast<std::uint64_t>(libre) < total)
            decir_aviso(local("la carpeta de los resultados solo tiene ") +
                        tamano_legible(static_cast<std::uint64_t>(libre)) + local(" libres y harían falta ") +
                        tamano_legible(total));
        empezar_progreso(&in->progreso, in->estimacion.pares, in->puntos);
    }
}

void avanzar(void* contexto, std::int64_t hechos) {
    avanzar_progreso(&static_cast<Informe*>(contexto)->progreso, hechos);
}

void terminar(void* contexto) { terminar_progreso(&static_cast<Informe*>(contexto)->progreso); }

// The size on disk at the time of the call, unlike the estimate in `previstos`; a file that cannot
// be examined shows as "?" and the closing line is still written.
std::string tamano(const std::string& archivo) {
    struct stat s;
    return stat(archivo.c_str(), &s) == 0 ? tamano_legible(static_cast<std::uint64_t>(s.st_size)) : "?";
}

}  // namespace

// The result keeps the bare pointer as its context, so `informe` must outlive every call of the
// hooks.
Seguimiento seguimiento_de(Informe* informe) {
    Seguimiento s;
    s.puntos = informe->puntos;
    s.contexto = informe;
    s.empezar = empezar;
    s.avanzar = avanzar;
    s.terminar = terminar;
    return s;
}

// Counts and start time come from `empezar`, so this belongs after a run that called it.
// `previstos` supplies only the names here; the sizes are taken anew with `tamano`.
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
    const std::string cuentas = local(contar(in->L, "molécula", "moléculas") + ", " +
                                      contar(in->estimacion.pares, "par", "pares") + ", " +
                                      contar(in->hilos, "hilo", "hilos"));
    std::string tamanos;
    for (const ArchivoPrevisto& a : previstos(in))
        tamanos += (tamanos.empty() ? "'" : ", '") + a.nombre + "' " + tamano(a.nombre);
    std::fprintf(stderr, "%sFin: %s, %s; %s.\n", in->puntos ? "\n" : "", cuentas.c_str(), tiempo, tamanos.c_str());
}

}  // namespace anillos
