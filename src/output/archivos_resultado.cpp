// The two result files of a run, owned by one object that removes both unless the run completed.
#include "output/archivos_resultado.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "output/motivo_error.hpp"

namespace {

// The detail name: the first ".txt" of the list name and all after it become "_detalle.txt".
std::string nombre_de_detalle(const std::string& lista) { return lista.substr(0, lista.find(".txt")) + "_detalle.txt"; }

// A run stopped by the user (Ctrl+C) or the system while it writes removes its unfinished
// files. Only async-signal-safe calls.
char* borrar_al_interrumpir[2] = {nullptr, nullptr};

extern "C" void interrumpido(int senal) {
    for (char* nombre : borrar_al_interrumpir)
        if (nombre != nullptr) unlink(nombre);
    signal(senal, SIG_DFL);
    raise(senal);
}

void vigilar_interrupciones(std::string* lista, std::string* detalle) {
    borrar_al_interrumpir[0] = lista->data();
    borrar_al_interrumpir[1] = detalle->data();
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) signal(senal, interrumpido);
}

void dejar_de_vigilar() {
    for (int senal : {SIGINT, SIGTERM, SIGHUP}) signal(senal, SIG_DFL);
    borrar_al_interrumpir[0] = borrar_al_interrumpir[1] = nullptr;
}

}  // namespace

bool ArchivosResultado::crear(const std::string& base, bool en_dialogo) {
    nombre_lista_ = base + ".txt";
    const int fd = open(nombre_lista_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = errno;
        if (error_ == EEXIST) {
            if (en_dialogo) std::fputs("\nEl archivo ya existe. Especifique otro: ", stdout);
        } else {
            std::fflush(stdout);
            std::fprintf(stderr, "\nError: no se puede crear el archivo '%s': %s.\n", nombre_lista_.c_str(),
                         motivo_error(error_).c_str());
            if (en_dialogo) std::fputs("\nEspecifique otro: ", stdout);
        }
        return false;
    }
    lista_ = fdopen(fd, "w");
    nombre_detalle_ = nombre_de_detalle(nombre_lista_);
    detalle_ = lista_ != nullptr ? std::fopen(nombre_detalle_.c_str(), "w") : nullptr;
    if (lista_ == nullptr || detalle_ == nullptr) {
        const int e = errno;
        if (lista_ != nullptr)
            std::fclose(lista_);
        else
            close(fd);
        std::remove(nombre_lista_.c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "\nError: no se puede crear el archivo '%s': %s.\n",
                     lista_ == nullptr ? nombre_lista_.c_str() : nombre_detalle_.c_str(), motivo_error(e).c_str());
        if (en_dialogo) std::fputs("\nEspecifique otro: ", stdout);
        error_ = e != 0 && e != EEXIST ? e : EIO;
        lista_ = detalle_ = nullptr;
        return false;
    }
    static char buffer_lista[1 << 16], buffer_detalle[1 << 16];
    std::setvbuf(lista_, buffer_lista, _IOFBF, sizeof buffer_lista);
    std::setvbuf(detalle_, buffer_detalle, _IOFBF, sizeof buffer_detalle);
    creados_ = true;
    vigilar_interrupciones(&nombre_lista_, &nombre_detalle_);
    return true;
}

int ArchivosResultado::cerrar() {
    int error = 0;
    for (std::FILE** f : {&lista_, &detalle_}) {
        if (*f == nullptr) continue;
        errno = 0;
        if (std::fclose(*f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
        *f = nullptr;
    }
    return error;
}

void ArchivosResultado::confirmar() {
    if (!creados_) return;
    creados_ = false;
    dejar_de_vigilar();
}

ArchivosResultado::~ArchivosResultado() {
    cerrar();
    if (!creados_) return;
    std::remove(nombre_lista_.c_str());
    std::remove(nombre_detalle_.c_str());
    dejar_de_vigilar();
}
