// A stopped run continued from its checkpoint, or discarded.
#include "driver/reanudar.hpp"

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <string>

#include "anillos_version.hpp"
#include "driver/sin_dialogo.hpp"
#include "engine/hilos.hpp"
#include "engine/pares.hpp"
#include "input/leer_archivo.hpp"
#include "output/archivos_resultado_huerfanos.hpp"
#include "output/motivo_error.hpp"
#include "output/punto_control.hpp"
#include "output/salidas.hpp"
#include "output/sha256.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

// The first result of `base` that stands published, or "".
std::string publicado(const std::string& base, const SalidasPedidas& pedidas) {
    // lstat looks at the name itself and follows no link, so a symbolic link whose target is gone
    // still counts as a published result. The search stops at the first name found, and that name
    // goes into the caller's message.
    for (const ArchivoDeSalida& a : archivos_de_salida(base, pedidas)) {
        struct stat datos {};
        if (lstat(a.nombre.c_str(), &datos) == 0) return a.nombre;
    }
    return "";
}

// A checkpoint that cannot be read, or a file that is none of this program's, ends the run
// alike whether it was to be continued or discarded.
void rechazar_ilegible_o_ajeno(LecturaPunto lectura, const std::string& ruta, int e) {
    // `e` is the error number from leer_punto and is used for the unreadable case only. With any
    // other value of `lectura` but these two the function returns normally, and the caller goes
    // on.
    if (lectura == LecturaPunto::ilegible)
        throw ErrorFatal(local("no se puede leer el punto de control '") + ruta + "': " + motivo_error(e));
    if (lectura == LecturaPunto::ajeno)
        throw ErrorFatal("'" + ruta + local("' no es un punto de control de ") + programa() +
                         local("; no se ha tocado nada"));
}

// The checkpoint of `base`, read and checked, or the run ended with the reason.
PuntoControl leer_o_rechazar(const std::string& base) {
    const std::string ruta = ruta_punto(base);
    PuntoControl p;
    int e = 0;
    const LecturaPunto lectura = leer_punto(ruta, &p, &e);
    switch (lectura) {
        case LecturaPunto::leido: break;
        case LecturaPunto::no_hay: {
            // Without a checkpoint nothing tells which outputs the run was asked for, so the
            // default set is looked up. A result found there means that the run ended, and the
            // message says so instead of reporting that nothing was stopped.
            const std::string ya = publicado(base, SalidasPedidas{});
            if (!ya.empty())
                throw ErrorFatal("'" + ya + local("' ya existe y '") + base +
                                 local("' no tiene punto de control: esa ejecución terminó y sus resultados están publicados"));
            throw ErrorFatal(local("'") + base + local("' no tiene punto de control (no existe '") + ruta +
                             local("'): no hay ninguna ejecución detenida que continuar"));
        }
        case LecturaPunto::ilegible:
        // The call throws for both of these values, so the return below the switch is reached with
        // LecturaPunto::leido alone.
        case LecturaPunto::ajeno: rechazar_ilegible_o_ajeno(lectura, ruta, e); break;
        case LecturaPunto::danado:
            throw ErrorFatal(local("el punto de control '") + ruta +
                             local("' está dañado (cortado o cambiado) y no se puede continuar; bórrelo con '") +
                             programa() + " --descartar " + base + "'");
    }
    return p;
}

}  // namespace

int reanudar_ejecucion(const Opciones& o, const Ejecucion& e) {
    // `p` has to live until this function returns: reanudacion.desde points at it while the
    // remaining pairs are written.
    const PuntoControl p = leer_o_rechazar(o.base);
    // The version strings must be identical; a newer program does not continue an older run's
    // checkpoint. This check and the next one come before the data file is opened, so a refusal
    // costs no reading.
    if (p.version != ANILLOS_VERSION)
        throw ErrorFatal(local("el punto de control de '") + o.base + local("' es de la versión ") + p.version +
                         local(" y esta es la ") + ANILLOS_VERSION +
                         local(": continúelo con aquella versión (los resultados podrían no ser los mismos)"));
    // The outputs looked for are those recorded in the checkpoint, not the ones named on this
    // command line.
    const std::string ya = publicado(o.base, p.pedidas);
    if (!ya.empty())
        throw ErrorFatal("'" + ya + local("' ya existe: esos resultados ya se publicaron y no se tocan; borre el punto "
                                          "de control con '") +
                         programa() + " --descartar " + o.base + "'");

    GuardaEstado guarda;
    // The thread count has to be fixed before preparar_estado, which is given hilos_pares() below.
    if (o.hilos > 0) fijar_hilos_pares(o.hilos);
    int error = 0;
    // datos_abierto is the path stored for reopening the file, absolute when it could be resolved,
    // so a run can be continued from another folder. p.datos keeps the name as the user gave it.
    std::FILE* f = abrir_datos(p.datos_abierto, &error);
    if (f == nullptr)
        lanzar_error("no se puede leer el archivo de datos '%s' de la ejecución detenida: %s", p.datos_abierto.c_str(),
                     motivo_lectura(error).c_str());
    // N, the capacity and the positions S come from the checkpoint, so the data are read under the
    // same parameters as in the stopped run.
    preparar_estado(p.N, p.capacidad, p.S.data(), static_cast<int>(p.S.size()), hilos_pares());
    Sha256 resumen;
    std::FILE* const con_resumen = leer_con_sha256(f, &resumen);
    // If the wrapper could not be made, `f` still belongs to this function and is closed here.
    // Otherwise the stream is handed to leer_datos, which closes it.
    if (con_resumen == nullptr) {
        std::fclose(f);
        throw std::bad_alloc();
    }
    leer_datos(p.datos_abierto, con_resumen);
    // The digest covers the bytes that leer_datos took, so it can be finished only after the
    // reading. The count of molecules must match too, because the pair positions in the checkpoint
    // depend on L.
    if (terminar_sha256(&resumen) != p.sha256 || leidas != p.L)
        throw ErrorFatal(local("el archivo de datos '") + p.datos_abierto +
                         local("' ha cambiado desde que empezó la ejecución (su SHA-256 no es el del punto de "
                               "control): no se puede continuar; nada se ha tocado"));

    SalidasPedidas pedidas = p.pedidas;
    // The requested outputs are the stopped run's own, completed with the data name and the digest
    // just confirmed.
    pedidas.datos = p.datos;
    pedidas.sha256 = p.sha256;
    // The checkpoint interval and the time limit are taken from this command line, so a continued
    // run may have a different limit from the first. `datos` carries the run's identity on, and
    // `desde` marks where to go on.
    Reanudacion reanudacion = reanudacion_de(o);
    reanudacion.datos = p;
    reanudacion.desde = &p;
    // L molecules give L(L-1)/2 pairs. The cast comes before the product: L = 100000 gives
    // 4999950000 pairs, more than a 32-bit int holds.
    if (!o.silencio)
        decir_nota(local("se continúa '") + o.base + local("' desde el par ") + cifras(p.hechos) + " de " +
                   cifras(static_cast<std::int64_t>(p.L) * (p.L - 1) / 2));
    return escribir_y_resumir(e, o.base, pedidas, &reanudacion, o.silencio);
}

int descartar_ejecucion(const Opciones& o) {
    const std::string ruta = ruta_punto(o.base);
    PuntoControl p;
    int e = 0;
    // The version is not compared here, so a checkpoint left by another version can be discarded
    // as well.
    const LecturaPunto lectura = leer_punto(ruta, &p, &e);
    if (lectura == LecturaPunto::no_hay)
        throw ErrorFatal(local("'") + o.base + local("' no tiene punto de control: no hay nada que descartar"));
    // After this call `lectura` is either leido or danado; a damaged checkpoint can still be
    // discarded.
    rechazar_ilegible_o_ajeno(lectura, ruta, e);
    // A run still writing the files holds the first of them locked.
    if (lectura == LecturaPunto::leido && !p.temporales.empty()) {
        // O_NOFOLLOW refuses a symbolic link in the file's place. A file that cannot be opened
        // leaves fd at -1 and does not count as in use, so files already gone do not stop the
        // discard.
        const int fd = open(p.temporales[0].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // LOCK_NB makes flock fail at once instead of waiting for the other process to finish.
        const bool en_uso = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
        // Closing the descriptor also gives up the lock when this probe obtained it.
        if (fd >= 0) close(fd);
        if (en_uso)
            throw ErrorFatal(local("la ejecución de '") + o.base +
                             local("' sigue en marcha en otro proceso; no se ha tocado nada"));
    }
    int borrados = 0;
    // The unfinished files go first and the checkpoint last: if the discard is cut short in
    // between, the checkpoint still lists them and --descartar can be given again.
    for (const std::string& t : p.temporales) {
        Dueno d;
        if (!es_temporal(sin_carpeta(t), &d)) continue;  // only this program's unfinished files
        // A file that is already gone, or that cannot be removed, is left out of the count and
        // does not end the discard.
        if (unlink(t.c_str()) == 0) ++borrados;
    }
    if (const int e = borrar_punto(ruta); e != 0)
        throw ErrorFatal(local("no se puede borrar el punto de control '") + ruta + "': " + motivo_error(e));
    if (!o.silencio)
        decir_nota(local("se ha descartado la ejecución detenida de '") + o.base + "': " +
                   (lectura == LecturaPunto::danado
                        ? local("su punto de control estaba dañado; sus archivos sin terminar los borrará la "
                                "próxima ejecución en esa carpeta")
                        : local("borrados su punto de control y ") + contar(borrados, "archivo sin terminar",
                                                                          "archivos sin terminar")));
    return 0;
}

}  // namespace anillos
