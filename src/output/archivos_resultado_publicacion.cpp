// How a finished file gets its name in its folder without ever replacing another file.
#include "output/archivos_resultado_publicacion.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace anillos {

namespace {

int renombrar_del_sistema(const char* desde, const char* hacia) {
    return renameat2(AT_FDCWD, desde, AT_FDCWD, hacia, RENAME_NOREPLACE);
}

int enlazar_del_sistema(const char* desde, const char* hacia) { return link(desde, hacia); }

// The answers of a file system that lacks the call rather than refusing this file.
bool sin_renombrado(int e) { return e == EINVAL || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP; }
bool sin_enlaces(int e) { return e == EPERM || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP || e == EMLINK; }

}  // namespace

LlamadasPublicacion llamadas_publicacion{renombrar_del_sistema, enlazar_del_sistema};

int publicar(const std::string& desde, const std::string& hacia, Publicacion* forma) {
    if (*forma == Publicacion::renombrar) {
        if (llamadas_publicacion.renombrar_sin_reemplazo(desde.c_str(), hacia.c_str()) == 0) return 0;
        if (!sin_renombrado(errno)) return errno;
        *forma = Publicacion::enlazar;
    }
    if (llamadas_publicacion.enlazar(desde.c_str(), hacia.c_str()) != 0) return sin_enlaces(errno) ? ENOTSUP : errno;
    // Both names are the same file now: the first one goes.
    unlink(desde.c_str());
    return 0;
}

}  // namespace anillos
