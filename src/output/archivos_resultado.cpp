// The result files of a run, owned by one object that publishes them all only when the run completed.
#include "output/archivos_resultado.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "output/archivos_resultado_huerfanos.hpp"
#include "output/motivo_error.hpp"
#include "process/dueno.hpp"
#include "process/senales.hpp"
#include "state/error_fatal.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

// Result files are written under temporary names and take their final names only once every stream
// has closed without error. A run starts with crear, or with reabrir to continue files left by an
// earlier one, and both first check through empezar that the final names are free. Writes pass
// through stdio streams whose callbacks keep the first error in the Archivo, where asegurar and
// cerrar find it. The run ends in confirmar, which publishes, conservar, which closes the files
// and leaves them in place, or abandonar, which deletes them. Throughout, `actual` points to the
// name the file now has on disk, null when nothing is left to remove.
constexpr std::size_t tamano_buffer = 1 << 16;

// A temporary file is created for its owner alone; the results get the usual permissions.
mode_t permisos_de_resultado() {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // permissions 0644.
    const mode_t mascara = umask(0);
    umask(mascara);
    return 0666 & ~mascara;
}

// One name gives 'a', two give 'a' y 'b', three give 'a', 'b' y 'c'; an empty list gives an empty
// text.
std::string entre_comillas(const std::vector<std::string>& nombres) {
    std::string texto;
    for (std::size_t k = 0; k < nombres.size(); ++k)
        texto += (k == 0 ? "'" : k + 1 == nombres.size() ? " y '" : ", '") + nombres[k] + "'";
    return texto;
}

[[noreturn]] void fallar(const std::string& mensaje) { throw ErrorFatal(mensaje); }

Creacion fallida(Creacion::Estado estado, const std::string& archivo, int numero_error) {
    Creacion c;
    c.estado = estado;
    c.archivo = archivo;
    c.numero_error = numero_error;
    return c;
}

}  // namespace

// The list comes first, and confirmar relies on that order to publish it last. Base "x" gives
// "x.txt" and "x_detalle.txt"; base "x.txt" gives "x.txt.txt" and "x_detalle.txt". The search
// cannot fail, because ".txt" has just been appended.
std::vector<std::string> nombres_de_resultados(const std::string& base) {
    const std::string lista = base + ".txt";
    // The detail name: the first ".txt" of the list name and all after it become "_detalle.txt".
    return {lista, lista.substr(0, lista.find(".txt")) + "_detalle.txt"};
}

std::string explicar(const Creacion& c) {
    switch (c.estado) {
        case Creacion::Estado::creados: return "";
        case Creacion::Estado::tomado:
            return "'" + c.archivo + local("' ya existe; ningún archivo anterior se sobrescribe");
        case Creacion::Estado::no_se_puede_crear:
            return local("no se puede crear el archivo '") + c.archivo + "': " + motivo_error(c.numero_error);
        case Creacion::Estado::no_se_puede_publicar:
            return local("no se pueden guardar resultados en la carpeta de '") + c.archivo +
                   local(
                       "': su sistema de archivos no admite renombrar sin reemplazar ni crear enlaces, y sin ellos "
                       "un archivo que apareciera con ese nombre durante el cálculo se sustituiría");
        case Creacion::Estado::falta:
            // An error number of 0 comes from reabrir when the file did open but is not a regular
            // file or is shorter than recorded.
            return local("falta el archivo sin terminar '") + c.archivo +
                   (c.numero_error != 0 ? "' (" + motivo_error(c.numero_error) + ")"
                                        : local("' o es más corto de lo que dice el punto de control"));
        case Creacion::Estado::en_uso:
            return local("otro proceso está escribiendo '") + c.archivo + local("': esa ejecución sigue en marcha");
    }
    return "";
}

std::string explicar_huerfanos(const Creacion& c) {
    std::string aviso;
    // Adds one sentence per non-empty list, joined by "; ", so the result stays empty when there
    // are no leftovers to report.
    const auto anadir = [&aviso](const std::vector<std::string>& nombres, const char* texto) {
        if (nombres.empty()) return;
        aviso += (aviso.empty() ? "" : "; ") + local(texto) + entre_comillas(nombres);
    };
    anadir(c.huerfanos.borrados,
           "se han borrado archivos sin terminar de ejecuciones anteriores de esta máquina que ya no siguen: ");
    anadir(c.huerfanos.quedan,
           "quedan archivos sin terminar de ejecuciones anteriores de esta máquina que ya no siguen, y no se han "
           "podido borrar: ");
    anadir(c.huerfanos.ajenos,
           "hay archivos sin terminar de ejecuciones en otras máquinas, que desde aquí no se sabe si siguen (si "
           "ya no siguen, pueden borrarse): ");
    return aviso;
}

// Drops whatever an earlier use of the object left, then requires every final name to be free.
// lstat does not follow links, so even a dangling link counts as taken. Only ENOENT means free;
// another error, such as a folder that cannot be searched, is reported as a failure to create.
Creacion ArchivosResultado::empezar(const std::vector<std::string>& nombres) {
    abandonar();
    archivos_.clear();
    forma_ = Publicacion::renombrar;
    for (const std::string& nombre : nombres) {
        struct stat datos {};
        if (lstat(nombre.c_str(), &datos) == 0) return fallida(Creacion::Estado::tomado, nombre, EEXIST);
        if (errno != ENOENT) return fallida(Creacion::Estado::no_se_puede_crear, nombre, errno);
    }
    vigilar_senales();
    return Creacion{};
}

Creacion ArchivosResultado::crear(const std::vector<std::string>& nombres) {
    if (Creacion libres = empezar(nombres); !libres) return libres;
    Creacion c;
    // Each folder is swept once, even when several results share it.
    std::set<std::string> carpetas;
    for (const std::string& nombre : nombres)
        if (const auto [carpeta, nueva] = carpetas.insert(carpeta_de(nombre)); nueva)
            borrar_huerfanos(*carpeta, &c.huerfanos);
    const std::string dueno = dueno_propio();
    for (const std::string& nombre : nombres) {
        // The entry is added before abrir runs, so that abandonar also removes a file that failed
        // halfway. It lives on the heap because its stream keeps its address, which must not
        // change when the vector grows.
        archivos_.push_back(std::make_unique<Archivo>());
        archivos_.back()->nombre = nombre;
        if (const int e = abrir(archivos_.back().get(), dueno); e != 0) {
            abandonar();
            archivos_.clear();
            Creacion f = fallida(
                e == ENOTSUP ? Creacion::Estado::no_se_puede_publicar : Creacion::Estado::no_se_puede_crear, nombre, e);
            // The sweep has already happened, so its outcome travels with the failure and can
            // still be told.
            f.huerfanos = std::move(c.huerfanos);
            return f;
        }
    }
    creados_ = true;
    return c;
}

// The three lists run in parallel: temporales[k] is the unfinished file of nombres[k], and
// tamanos[k] the length up to which its content counts.
Creacion ArchivosResultado::reabrir(const std::vector<std::string>& nombres,
                                    const std::vector<std::string>& temporales,
                                    const std::vector<std::uint64_t>& tamanos) {
    if (Creacion libres = empezar(nombres); !libres) return libres;
    // Every file opened and checked before any is cut.
    std::vector<int> descriptores;
    const auto cerrar_todos = [&descriptores] {
        for (int fd : descriptores) close(fd);
    };
    for (std::size_t k = 0; k < nombres.size(); ++k) {
        // Without O_CREAT or O_TRUNC a missing file is an error and an existing one keeps its
        // content; O_NOFOLLOW refuses a symbolic link.
        const int fd = open(temporales[k].c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat datos {};
        // A longer file is accepted, a shorter one is not: with 4096 bytes recorded, 5000 on disk
        // are later cut to 4096, while 4000 mean that data are missing.
        if (fd < 0 || fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode) ||
            static_cast<std::uint64_t>(datos.st_size) < tamanos[k]) {
            const int e = fd < 0 ? errno : 0;
            if (fd >= 0) close(fd);
            cerrar_todos();
            return fallida(Creacion::Estado::falta, temporales[k], e);
        }
        descriptores.push_back(fd);
        // The lock on the first file stands for the whole set. It is taken before anything is cut,
        // and LOCK_NB makes a file held by another process fail at once instead of waiting.
        if (k == 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            cerrar_todos();
            return fallida(Creacion::Estado::en_uso, temporales[k], errno);
        }
    }
    for (std::size_t k = 0; k < nombres.size(); ++k) {
        archivos_.push_back(std::make_unique<Archivo>());
        Archivo& a = *archivos_.back();
        a.nombre = nombres[k];
        a.temporal = temporales[k];
        a.actual = &a.temporal;
        a.descriptor = descriptores[k];
        // Bytes beyond the recorded length are dropped. ftruncate does not move the offset, which
        // is still 0 after opening, so without the seek new output would overwrite the start.
        if (ftruncate(a.descriptor, static_cast<off_t>(tamanos[k])) != 0 ||
            lseek(a.descriptor, 0, SEEK_END) < 0 || !abrir_flujo(&a)) {
            const int e = errno;
            // Descriptors from k on are closed here. The earlier ones belong to streams that
            // conservar closes, and the -1 keeps it from closing this one twice. The files stay on
            // disk.
            for (std::size_t q = k; q < nombres.size(); ++q) close(descriptores[q]);
            a.descriptor = -1;
            conservar();
            return fallida(Creacion::Estado::no_se_puede_crear, nombres[k], e);
        }
    }
    creados_ = true;
    return Creacion{};
}

// Cancels the removal on an early end, so that the files survive for reabrir, and takes the lock
// that reabrir tests. `actual` stays set, so abandonar can still delete them.
void ArchivosResultado::guardar_para_reanudar() {
    PasoSinSenales paso;
    for (const std::unique_ptr<Archivo>& a : archivos_) olvidar_borrado(a.get());
    if (!archivos_.empty() && archivos_[0]->descriptor >= 0) flock(archivos_[0]->descriptor, LOCK_EX | LOCK_NB);
}

// Returns in `tamanos` one length per file, in the order of the set, as reabrir expects them.
// After a non-zero result the list is incomplete.
int ArchivosResultado::asegurar(std::vector<std::uint64_t>* tamanos) {
    tamanos->clear();
    for (const std::unique_ptr<Archivo>& a : archivos_) {
        // The stream's buffer must reach the descriptor first; otherwise the sync and the offset
        // below would miss its last bytes.
        if (a->archivo == nullptr || std::fflush(a->archivo) != 0) return a->error != 0 ? a->error : EIO;
        if (a->error != 0) return a->error;
        // EINVAL means that this kind of file cannot be synced, and is not counted as a failure.
        if (fdatasync(a->descriptor) != 0 && errno != EINVAL) return errno;
        const off_t fin = lseek(a->descriptor, 0, SEEK_CUR);
        if (fin < 0) return errno;
        tamanos->push_back(static_cast<std::uint64_t>(fin));
    }
    return 0;
}

void ArchivosResultado::conservar() {
    {
        // Every removal is cancelled before any file is closed, in one step. The block ends that
        // step before the closing, which may still have to write out full buffers.
        PasoSinSenales paso;
        for (const std::unique_ptr<Archivo>& a : archivos_) olvidar_borrado(a.get());
    }
    for (const std::unique_ptr<Archivo>& a : archivos_) {
        // fclose closes the descriptor through cerrar_en, so only a file without a stream is
        // closed directly.
        if (a->archivo != nullptr) std::fclose(a->archivo);
        else if (a->descriptor >= 0) close(a->descriptor);
        a->archivo = nullptr;
        a->descriptor = -1;
        a->actual = nullptr;
    }
    archivos_.clear();
    creados_ = false;
}

// Creates the file exclusively (an existing name, a link included, is never opened), notes
// it for removal, and moves it to its unfinished name the way its publication will take:
// a folder that cannot publish is refused now, before any work (ENOTSUP). Returns 0 or the
// reason.
int ArchivosResultado::abrir(Archivo* a, const std::string& dueno) {
    a->creando = plantilla_temporal(a->nombre, dueno);
    // The 1 is the length of the suffix after the characters that mkostemps fills in. That last
    // character marks the name used during creation, and cutting it off below gives the unfinished
    // name.
    const int fd = mkostemps(a->creando.data(), 1, O_CLOEXEC);
    // EEXIST here concerns the temporary name, not the result's, and is passed on as EIO. A zero
    // must not get out either, since it would read as success.
    if (fd < 0) return errno != 0 && errno != EEXIST ? errno : EIO;
    a->actual = &a->creando;
    a->lugar = anotar_borrado(a->creando.c_str());
    static const mode_t permisos = permisos_de_resultado();
    a->descriptor = fd;
    a->error = 0;
    // The reason is saved before close, which may change errno. The file itself remains, with
    // `actual` set, until crear calls abandonar.
    if (a->lugar < 0 || fchmod(fd, permisos) != 0 || !abrir_flujo(a)) {
        const int e = a->lugar < 0 ? ENFILE : errno;
        close(fd);
        a->descriptor = -1;
        return e;
    }
    a->temporal = a->creando.substr(0, a->creando.size() - 1);
    // The rename and the change of the noted name must be one step for signals; between them the
    // note would hold a name that no longer exists and the file would be left behind.
    PasoSinSenales paso;
    if (const int e = publicar(a->creando, a->temporal, &forma_); e != 0) return e;
    cambiar_borrado(a->lugar, a->temporal.c_str());
    a->actual = &a->temporal;
    return 0;
}

// The stream over the open descriptor, with its own large buffer; false (errno says why)
// when the library cannot make one.
bool ArchivosResultado::abrir_flujo(Archivo* a) {
    // There is no read function because the stream only writes. The other callbacks receive the
    // Archivo itself, which is how the errno of a failed write is kept.
    const cookie_io_functions_t funciones{nullptr, escribir_en, mover_en, cerrar_en};
    a->archivo = fopencookie(a, "w", funciones);
    if (a->archivo == nullptr) return false;
    // The Archivo owns the buffer, which must live until fclose. setvbuf has to come before any
    // output on the stream.
    a->buffer = std::make_unique<char[]>(tamano_buffer);
    std::setvbuf(a->archivo, a->buffer.get(), _IOFBF, tamano_buffer);
    return true;
}

// From here on an early end leaves the file alone: it is kept, published or gone already.
// Every caller holds a step of PasoSinSenales.
void ArchivosResultado::olvidar_borrado(Archivo* a) {
    cambiar_borrado(a->lugar, nullptr);
    a->lugar = -1;
}

// Closes the file and removes it, and forgets it: 0, or the reason why it stays (its name
// in `queda`).
int ArchivosResultado::descartar(Archivo* a, std::string* queda) {
    if (a->archivo != nullptr) std::fclose(a->archivo);
    a->archivo = nullptr;
    if (a->actual == nullptr) return 0;
    // A file already gone counts as removed. The note is cancelled only after the unlink, so an
    // early end in between still finds it.
    const int e = unlink(a->actual->c_str()) != 0 && errno != ENOENT ? errno : 0;
    if (e != 0) *queda = *a->actual;
    PasoSinSenales paso;
    olvidar_borrado(a);
    a->actual = nullptr;
    return e;
}

// The stream's writes, to the end of the file, each failure noted with its reason.
ssize_t ArchivosResultado::escribir_en(void* archivo, const char* datos, std::size_t n) {
    Archivo* a = static_cast<Archivo*>(archivo);
    std::size_t hecho = 0;
    // write may take only part of the data: if 40000 of 65536 bytes go out, the next turn asks for
    // the remaining 25536.
    while (hecho < n) {
        const ssize_t escrito = write(a->descriptor, datos + hecho, n - hecho);
        if (escrito > 0) {
            hecho += static_cast<std::size_t>(escrito);
        } else if (escrito < 0 && errno == EINTR) {
            continue;
        } else {
            // The first reason is kept, and a write of zero bytes has no errno, so it becomes EIO.
            // The short count returned below tells stdio of the failure.
            if (a->error == 0) a->error = escrito < 0 ? errno : EIO;
            break;
        }
    }
    return static_cast<ssize_t>(hecho);
}

// By the rules of fopencookie, the new offset goes back through `posicion` and the result is 0 or
// -1.
int ArchivosResultado::mover_en(void* archivo, off64_t* posicion, int desde) {
    const off_t nueva = lseek(static_cast<Archivo*>(archivo)->descriptor, *posicion, desde);
    if (nueva < 0) return -1;
    *posicion = nueva;
    return 0;
}

int ArchivosResultado::cerrar_en(void* archivo) {
    Archivo* a = static_cast<Archivo*>(archivo);
    const int resultado = close(a->descriptor);
    if (resultado != 0 && a->error == 0) a->error = errno;
    // Cleared even when close fails, since Linux has released the descriptor by then and its
    // number may soon belong to another file.
    a->descriptor = -1;
    return resultado;
}

// Prefers the noted reason; ferror can only be asked while the stream is open. Data still in a
// buffer have not been tried yet, so 0 does not cover them.
int ArchivosResultado::error_de_escritura() const {
    for (const std::unique_ptr<Archivo>& a : archivos_) {
        if (a->error != 0) return a->error;
        if (a->archivo != nullptr && std::ferror(a->archivo)) return EIO;
    }
    return 0;
}

int ArchivosResultado::cerrar() {
    bool fallo = false;
    for (const std::unique_ptr<Archivo>& a : archivos_) {
        if (a->archivo == nullptr) continue;
        // Closing writes out the last buffer, so a full disk may show only here. The remaining
        // files are closed even after a failure.
        if (std::fclose(a->archivo) != 0) fallo = true;
        a->archivo = nullptr;
    }
    const int e = error_de_escritura();
    return e != 0 ? e : fallo ? EIO : 0;
}

// Entries whose `actual` is null are passed over, so published files stay and a second call has
// nothing to remove. The list is not cleared, because confirmar still reads a name from it
// afterwards. With several failures the message gives the last reason.
std::string ArchivosResultado::abandonar() {
    creados_ = false;
    std::vector<std::string> quedan;
    int motivo = 0;
    for (const std::unique_ptr<Archivo>& a : archivos_) {
        std::string queda;
        if (const int e = descartar(a.get(), &queda); e != 0) {
            quedan.push_back(queda);
            motivo = e;
        }
    }
    if (quedan.empty()) return local("se han borrado los archivos sin terminar");
    return local("los archivos sin terminar no se han podido borrar (") + motivo_error(motivo) + ") y siguen en " +
           entre_comillas(quedan);
}

void ArchivosResultado::confirmar() {
    if (!creados_) return;
    if (const int e = cerrar(); e != 0)
        fallar(local("no se pudieron escribir los resultados (") + motivo_error(e) + "); " + abandonar());
    int e = 0;
    std::size_t fallido = 0;
    {
        PasoSinSenales paso;
        // Every other file first, the first of the set last.
        std::vector<std::size_t> publicados;
        // With three files k runs 1, 2, 0; with two, 1, 0. The first file's final name therefore
        // appears only when all the others are in place.
        for (std::size_t n = 1; n <= archivos_.size() && e == 0; ++n) {
            const std::size_t k = n % archivos_.size();
            Archivo& a = *archivos_[k];
            e = publicar(a.temporal, a.nombre, &forma_);
            if (e != 0) {
                fallido = k;
                break;
            }
            // The file now has its final name, so neither an early end nor abandonar may remove
            // it.
            olvidar_borrado(&a);
            a.actual = nullptr;
            publicados.push_back(k);
        }
        // Never part of the set: what was published goes again, in the same step.
        if (e != 0)
            for (std::size_t k : publicados) unlink(archivos_[k]->nombre.c_str());
    }
    if (e != 0) {
        // EEXIST arises when a name that empezar found free has been taken since; publishing does
        // not replace that file.
        const std::string motivo = e == EEXIST    ? local("ese nombre se ha ocupado durante el cálculo")
                                   : e == ENOTSUP ? local(
                                                        "el sistema de archivos ya no admite renombrar sin "
                                                        "reemplazar ni crear enlaces")
                                                  : motivo_error(e);
        fallar(local("no se pudieron guardar los resultados como '") + archivos_[fallido]->nombre + "': " + motivo +
               "; " + abandonar());
    }
    creados_ = false;
}

// A set that was neither confirmed nor kept is deleted with the object, also when an exception
// unwinds the stack.
ArchivosResultado::~ArchivosResultado() { abandonar(); }

}  // namespace anillos
