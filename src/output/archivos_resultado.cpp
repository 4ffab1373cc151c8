// The two result files of a run, owned by one object that publishes both only when the run completed.
#include "output/archivos_resultado.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "output/motivo_error.hpp"
#include "process/senales.hpp"
#include "state/error_fatal.hpp"

namespace {

constexpr std::size_t tamano_buffer = 1 << 16;

// The detail name: the first ".txt" of the list name and all after it become "_detalle.txt".
std::string nombre_de_detalle(const std::string& lista) { return lista.substr(0, lista.find(".txt")) + "_detalle.txt"; }

// The unfinished file beside `nombre`: ".<its last part>.incompleto.XXXXXX", the part cut so
// that the whole stays within the system's limit for one name.
std::string nombre_temporal(const std::string& nombre) {
    const std::size_t barra = nombre.rfind('/');
    const std::size_t inicio = barra == std::string::npos ? 0 : barra + 1;
    const std::string sufijo = ".incompleto.XXXXXX";
    std::string parte = nombre.substr(inicio);
    const std::size_t cabe = NAME_MAX - 1 - sufijo.size();
    if (parte.size() > cabe) parte.resize(cabe);
    return nombre.substr(0, inicio) + "." + parte + sufijo;
}

// A temporary file is created for its owner alone; the results get the usual permissions.
mode_t permisos_de_resultado() {
    const mode_t mascara = umask(0);
    umask(mascara);
    return 0666 & ~mascara;
}

// Gives the closed file `temporal` the name `nombre`, never over an existing file. Returns 0
// or the reason (errno).
int publicar(const std::string& temporal, const std::string& nombre) {
    if (renameat2(AT_FDCWD, temporal.c_str(), AT_FDCWD, nombre.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system without that rename: a second link is refused on an existing name as well.
    if (link(temporal.c_str(), nombre.c_str()) != 0) return errno;
    unlink(temporal.c_str());
    return 0;
}

void no_se_puede_crear(const std::string& nombre, int numero_error, bool en_dialogo) {
    std::fflush(stdout);
    std::fprintf(stderr, "\nError: no se puede crear el archivo '%s': %s.\n", nombre.c_str(),
                 motivo_error(numero_error).c_str());
    if (en_dialogo) std::fputs("\nEspecifique otro: ", stdout);
}

}  // namespace

bool ArchivosResultado::crear(const std::string& base, bool en_dialogo) {
    error_ = 0;
    tomado_.clear();
    lista_.nombre = base + ".txt";
    detalle_.nombre = nombre_de_detalle(lista_.nombre);
    for (const Archivo* a : {&lista_, &detalle_}) {
        struct stat datos {};
        if (lstat(a->nombre.c_str(), &datos) == 0) {
            error_ = EEXIST;
            tomado_ = a->nombre;
            if (en_dialogo) {
                std::fflush(stdout);
                std::fprintf(stderr, "\nError: '%s' ya existe; ningun archivo anterior se sobrescribe.\n",
                             a->nombre.c_str());
                std::fputs("\nEl archivo ya existe. Especifique otro: ", stdout);
            }
            return false;
        }
        if (errno != ENOENT) {
            error_ = errno;
            no_se_puede_crear(a->nombre, errno, en_dialogo);
            return false;
        }
    }
    vigilar_senales();
    if (!abrir(&lista_) || !abrir(&detalle_)) {
        const int e = errno;
        const std::string fallido = lista_.archivo == nullptr ? lista_.nombre : detalle_.nombre;
        descartar(&lista_);
        descartar(&detalle_);
        error_ = e != 0 && e != EEXIST ? e : EIO;
        no_se_puede_crear(fallido, e, en_dialogo);
        return false;
    }
    creados_ = true;
    return true;
}

// Creates the temporary file exclusively (an existing name, a link included, is never
// opened) and notes it for removal.
bool ArchivosResultado::abrir(Archivo* a) {
    a->temporal = nombre_temporal(a->nombre);
    const int fd = mkostemp(a->temporal.data(), O_CLOEXEC);
    if (fd < 0) {
        a->temporal.clear();
        return false;
    }
    a->lugar = anotar_borrado(a->temporal.c_str());
    static const mode_t permisos = permisos_de_resultado();
    a->archivo = fchmod(fd, permisos) == 0 ? fdopen(fd, "w") : nullptr;
    if (a->archivo == nullptr) {
        const int e = errno;
        close(fd);
        errno = e;
        return false;
    }
    a->buffer = std::make_unique<char[]>(tamano_buffer);
    std::setvbuf(a->archivo, a->buffer.get(), _IOFBF, tamano_buffer);
    return true;
}

void ArchivosResultado::descartar(Archivo* a) {
    if (a->archivo != nullptr) std::fclose(a->archivo);
    a->archivo = nullptr;
    if (!a->temporal.empty()) unlink(a->temporal.c_str());
    cambiar_borrado(a->lugar, nullptr);
    a->lugar = -1;
    a->temporal.clear();
}

int ArchivosResultado::cerrar() {
    int error = 0;
    for (std::FILE** f : {&lista_.archivo, &detalle_.archivo}) {
        if (*f == nullptr) continue;
        errno = 0;
        if (std::fclose(*f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
        *f = nullptr;
    }
    return error;
}

void ArchivosResultado::confirmar() {
    if (!creados_) return;
    if (const int e = cerrar(); e != 0)
        lanzar_error("\nError: no se pudieron escribir los resultados (%s); se han borrado '%s' y '%s'.\n",
                     motivo_error(e).c_str(), lista_.nombre.c_str(), detalle_.nombre.c_str());
    auto fallar = [this](const std::string& nombre, int e) {
        lanzar_error("\nError: no se pudieron guardar los resultados como '%s': %s; se han borrado '%s' y '%s'.\n",
                     nombre.c_str(),
                     e == EEXIST ? "ese nombre se ha ocupado durante el calculo" : motivo_error(e).c_str(),
                     lista_.nombre.c_str(), detalle_.nombre.c_str());
    };
    if (const int e = publicar(detalle_.temporal, detalle_.nombre); e != 0) fallar(detalle_.nombre, e);
    // The detail report stands under its name now: until the list joins it, an early end
    // removes it there.
    cambiar_borrado(detalle_.lugar, detalle_.nombre.c_str());
    detalle_.temporal.clear();
    if (const int e = publicar(lista_.temporal, lista_.nombre); e != 0) {
        unlink(detalle_.nombre.c_str());
        fallar(lista_.nombre, e);
    }
    cambiar_borrado(lista_.lugar, nullptr);
    cambiar_borrado(detalle_.lugar, nullptr);
    lista_.lugar = detalle_.lugar = -1;
    lista_.temporal.clear();
    creados_ = false;
}

ArchivosResultado::~ArchivosResultado() {
    descartar(&lista_);
    descartar(&detalle_);
}
