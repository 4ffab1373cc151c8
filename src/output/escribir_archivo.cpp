// The results: the distance list "<base>.txt" and the detail report "<base>_detalle.txt".
#include "output/escribir_archivo.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/dialogo.hpp"
#include "output/entrada_par.hpp"
#include "output/motivo_error.hpp"
#include "state/estado.hpp"
#include "state/resultado_par.hpp"
#include "superposition/aviso_brent.hpp"

namespace {

struct Resultados {
    std::string nombre_lista, nombre_detalle;
    std::FILE* lista = nullptr;
    std::FILE* detalle = nullptr;
    int L = 0;
    // The best-match record as a one-thread run leaves it: a pair with no candidate
    // below the starting distance keeps the previous pair's condition and angle.
    ResultadoPar registro{};
    int error_escritura = 0;
};

// The detail name: the first ".txt" of the list name and all after it become "_detalle.txt".
std::string nombre_de_detalle(const std::string& lista) {
    return lista.substr(0, lista.find(".txt")) + "_detalle.txt";
}

// Keeps the first failure's reason; a stream error without errno counts as an I/O error.
void anotar_error(Resultados* r) {
    if (r->error_escritura == 0) r->error_escritura = errno != 0 ? errno : EIO;
}

bool hubo_error(Resultados* r) {
    if (!std::ferror(r->lista) && !std::ferror(r->detalle)) return false;
    anotar_error(r);
    return true;
}

bool entregar_par(void* contexto, int i, int j, const ResultadoPar& par) {
    Resultados* r = static_cast<Resultados*>(contexto);
    imprimir_avisos_brent(par.avisos);
    escribir_entrada(r->lista, r->detalle, i, j, par, &r->registro);
    if (j == r->L - 1) {
        std::fputc('.', stdout);
        std::fflush(stdout);
        return !hubo_error(r);
    }
    return true;
}

// Creates both files for a base name; false (with a message) when the name is taken or
// a file cannot be created. The distance list is created exclusively: an existing file
// of that name is never touched.
bool crear_resultados(const std::string& base, Resultados* r) {
    r->nombre_lista = base + ".txt";
    const int fd = open(r->nombre_lista.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            std::fputs("\nEl archivo ya existe. Especifique otro: ", stdout);
        } else {
            const int e = errno;
            std::fflush(stdout);
            std::fprintf(stderr, "\nError: no se puede crear el archivo '%s': %s.\n", r->nombre_lista.c_str(),
                         motivo_error(e).c_str());
            std::fputs("\nEspecifique otro: ", stdout);
        }
        return false;
    }
    r->lista = fdopen(fd, "w");
    r->nombre_detalle = nombre_de_detalle(r->nombre_lista);
    r->detalle = r->lista != nullptr ? std::fopen(r->nombre_detalle.c_str(), "w") : nullptr;
    if (r->lista == nullptr || r->detalle == nullptr) {
        const int e = errno;
        if (r->lista != nullptr)
            std::fclose(r->lista);
        else
            close(fd);
        std::remove(r->nombre_lista.c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "\nError: no se puede crear el archivo '%s': %s.\n",
                     r->lista == nullptr ? r->nombre_lista.c_str() : r->nombre_detalle.c_str(), motivo_error(e).c_str());
        std::fputs("\nEspecifique otro: ", stdout);
        r->lista = r->detalle = nullptr;
        return false;
    }
    static char buffer_lista[1 << 16], buffer_detalle[1 << 16];
    std::setvbuf(r->lista, buffer_lista, _IOFBF, sizeof buffer_lista);
    std::setvbuf(r->detalle, buffer_detalle, _IOFBF, sizeof buffer_detalle);
    return true;
}

// A run stopped by the user (Ctrl+C) or the system while it writes removes its unfinished
// files, so that no partial list passes for a complete one. Only async-signal-safe calls.
char* borrar_al_interrumpir[2] = {nullptr, nullptr};

extern "C" void interrumpido(int senal) {
    for (char* nombre : borrar_al_interrumpir)
        if (nombre != nullptr) unlink(nombre);
    signal(senal, SIG_DFL);
    raise(senal);
}

void vigilar_interrupciones(Resultados* r) {
    borrar_al_interrumpir[0] = r->nombre_lista.data();
    borrar_al_interrumpir[1] = r->nombre_detalle.data();
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) signal(senal, interrumpido);
}

void dejar_de_vigilar() {
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) signal(senal, SIG_DFL);
    borrar_al_interrumpir[0] = borrar_al_interrumpir[1] = nullptr;
}

// A failed write or close leaves no result that could pass for a complete one.
[[noreturn]] void abandonar(Resultados* r) {
    std::remove(r->nombre_lista.c_str());
    std::remove(r->nombre_detalle.c_str());
    terminar_con_error("\nError: no se pudieron escribir los resultados (%s); se han borrado '%s' y '%s'.\n",
                       motivo_error(r->error_escritura).c_str(), r->nombre_lista.c_str(), r->nombre_detalle.c_str());
}

}  // namespace

void escribir_archivo(CalculoPares calcular) {
    Resultados r;
    r.L = leidas;
    std::fputs("Fichero de escritura de la matriz de distancias (sin extension): ", stdout);
    while (!crear_resultados(preguntar_palabra("el nombre de los archivos de resultados"), &r)) {
    }

    vigilar_interrupciones(&r);
    errno = 0;
    const bool completo = calcular(r.L, entregar_par, &r);
    if (!completo || hubo_error(&r)) {
        std::fclose(r.lista);
        std::fclose(r.detalle);
        abandonar(&r);
    }
    std::fputc('.', stdout);  // the last molecule has no pair of its own
    std::fflush(stdout);
    // Closing writes out what is still buffered: a full disk may show only here.
    errno = 0;
    if (std::fclose(r.lista) != 0) anotar_error(&r);
    if (std::fclose(r.detalle) != 0) anotar_error(&r);
    if (r.error_escritura != 0) abandonar(&r);
    dejar_de_vigilar();
}
