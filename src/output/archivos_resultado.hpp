// The result files of a run, owned by one object that publishes them all only when the run completed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "output/archivos_resultado_huerfanos.hpp"
#include "output/archivos_resultado_publicacion.hpp"

namespace anillos {

// The result files of base `base`: the distance list "<base>.txt" first, then the detail
// report. A run that writes more results appends their names to these.
std::vector<std::string> nombres_de_resultados(const std::string& base);

// What ArchivosResultado::crear came to.
struct Creacion {
    enum class Estado {
        creados,               // every file is open under its unfinished name
        tomado,                // `archivo` exists in some form (file, link, folder, FIFO)
        no_se_puede_crear,     // `archivo` cannot be created, for `numero_error`
        no_se_puede_publicar,  // its folder can neither rename without replacing nor link
        // Continuing a stopped run (reabrir):
        falta,   // the unfinished file `archivo` is gone or shorter than the checkpoint says
        en_uso,  // another process is writing these files (a run continued twice at once)
    };
    Estado estado = Estado::creados;
    std::string archivo;
    int numero_error = 0;
    // Unfinished files of other runs met in the folder on the way: those of runs on this
    // machine that were killed outright (removed, or not when they could not be), and those
    // of other machines.
    Huerfanos huerfanos;

    explicit operator bool() const { return estado == Estado::creados; }
};

// The message of an outcome other than creados, without framing: "'x.txt' ya existe; ...".
std::string explicar(const Creacion& creacion);

// A notice of the unfinished files of ended runs met on the way, or "" when there were none.
std::string explicar_huerfanos(const Creacion& creacion);

// Owns the result files of one base from their creation on. Each is written under an
// unfinished name in its own folder (".<name>.incompleto.<owner>.XXXXXX", where the owner
// names the machine, the process and its start), and all appear under their own names only
// when confirmar() is called after a complete run, so no partial result ever stands under a
// result name, and no earlier file is ever replaced. Every other way out (a refused write, an
// exception, the end of the scope, a signal, an exit from a library) removes the unfinished
// files; what SIGKILL leaves, the next run in that folder removes.
class ArchivosResultado {
public:
    ArchivosResultado() = default;
    ~ArchivosResultado();
    ArchivosResultado(const ArchivosResultado&) = delete;
    ArchivosResultado& operator=(const ArchivosResultado&) = delete;

    // Creates the files `nombres` (the first is the one published last: its presence says
    // that the whole set is complete), or none of them. A name that exists in any form is
    // taken, and nothing of it is ever touched. Before anything is written, it makes sure
    // that the folder can publish them. Never prints nor asks.
    Creacion crear(const std::vector<std::string>& nombres);
    Creacion crear(const std::string& base) { return crear(nombres_de_resultados(base)); }

    // Takes over the unfinished files `temporales` of a stopped run for the results
    // `nombres`, each cut back to its size in `tamanos` and written on from there; or none
    // of them, and nothing touched, when a result name is taken or a file is missing or
    // short. Files taken over are kept on every unchosen end, as after guardar_para_reanudar.
    Creacion reabrir(const std::vector<std::string>& nombres, const std::vector<std::string>& temporales,
                     const std::vector<std::uint64_t>& tamanos);

    // The run keeps a checkpoint from now on: a signal or an exit no longer removes the
    // files (the checkpoint says how far they hold), and they are locked against a second
    // process that would continue them while this one writes.
    void guardar_para_reanudar();

    // Every buffered byte written out to the disk; each file's size in `tamanos`. Returns 0
    // or the reason of the first failure.
    int asegurar(std::vector<std::uint64_t>* tamanos);

    // The run stops here and goes on later: the files are closed and left as they are.
    void conservar();

    const std::string& temporal(std::size_t k) const { return archivos_[k]->temporal; }

    std::size_t cuantos() const { return archivos_.size(); }
    std::FILE* archivo(std::size_t k) const { return archivos_[k]->archivo; }
    const std::string& nombre(std::size_t k) const { return archivos_[k]->nombre; }
    std::FILE* lista() const { return archivo(0); }
    std::FILE* detalle() const { return archivo(1); }
    const std::string& nombre_lista() const { return nombre(0); }
    const std::string& nombre_detalle() const { return nombre(1); }

    // The reason (an errno value) of the first write to these files that failed, 0 when
    // none has. The files' streams keep it as it happens: it never has to be read from errno.
    int error_de_escritura() const;

    // Closes every file, which writes out what is still buffered: a full disk may show only
    // here. Returns 0, or the reason of the first failure of a write or a close.
    int cerrar();

    // The run will not complete: removes the unfinished files now and says, without framing,
    // what came of it ("se han borrado ..." or where the files that could not be removed stay).
    std::string abandonar();

    // The run is complete: closes the files and gives them their names, the first of
    // `nombres` last, as one step for every signal, without replacing anything that appeared
    // under those names meanwhile. When that cannot be done, throws ErrorFatal, nothing is
    // kept under a result name, and the message says what became of the unfinished files.
    void confirmar();

private:
    struct Archivo {
        std::string nombre;
        std::string creando;  // the name it is created under, until its folder proved able to publish
        std::string temporal;
        const std::string* actual = nullptr;  // the name it stands under now, or null
        std::FILE* archivo = nullptr;         // a stream over `descriptor` that notes its failures
        int descriptor = -1;
        int error = 0;  // the first failure of a write or of the close
        std::unique_ptr<char[]> buffer;
        int lugar = -1;  // its place among the files that an early end removes
    };
    // Held by pointer: the names are noted for the signal handler and must not move.
    std::vector<std::unique_ptr<Archivo>> archivos_;
    Publicacion forma_ = Publicacion::renombrar;
    bool creados_ = false;

    // How crear and reabrir begin: the earlier set dropped, and a taken name refusing the
    // new one before any file of it is touched.
    Creacion empezar(const std::vector<std::string>& nombres);
    int abrir(Archivo* a, const std::string& dueno);
    static bool abrir_flujo(Archivo* a);
    static ssize_t escribir_en(void* archivo, const char* datos, std::size_t n);
    static int mover_en(void* archivo, off64_t* posicion, int desde);
    static int cerrar_en(void* archivo);
    int descartar(Archivo* a, std::string* queda);
    static void olvidar_borrado(Archivo* a);
};

}  // namespace anillos
