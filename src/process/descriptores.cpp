// The three standard descriptors, opened before anything else is.
#include "process/descriptores.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "state/error_fatal.hpp"

namespace anillos {

void abrir_descriptores_estandar() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is taken, and the ones below fd are open by now.
        const int abierto = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (abierto != fd) {
            if (abierto >= 0) close(abierto);
            lanzar_error(
                "el descriptor estándar %d está cerrado y no se puede abrir /dev/null en su lugar",
                fd);
        }
    }
}

}  // namespace anillos
