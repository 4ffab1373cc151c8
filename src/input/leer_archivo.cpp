// The data file reader's dialogue: the file name, its reading, and the report of a bad file.
#include "input/leer_archivo.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/dialogo.hpp"
#include "input/registros.hpp"
#include "state/error_fatal.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

// Closes the data file however the reading ends; standard input stays open, so that no file
// created later can take descriptor 0.
struct Cerrar {
    std::FILE* f;
    ~Cerrar() {
        if (f != stdin) std::fclose(f);
    }
};

}  // namespace

std::FILE* abrir_datos(const std::string& nombre, int* error) {
    *error = 0;
    std::FILE* f = std::fopen(nombre.c_str(), "r");
    if (f == nullptr) {
        *error = errno != 0 ? errno : EIO;
        return nullptr;
    }
    struct stat datos {};
    if (fstat(fileno(f), &datos) == 0 && S_ISDIR(datos.st_mode)) {
        std::fclose(f);
        *error = EISDIR;
        return nullptr;
    }
    return f;
}

std::string motivo_lectura(int e) {
    switch (e) {
        case ENOENT: return local("el archivo no existe");
        case ENOTDIR: return local("una parte de la ruta no es una carpeta");
        case EACCES:
        case EPERM: return local("no hay permiso para leerlo");
        case EISDIR: return local("es una carpeta, no un archivo de datos");
        case ENAMETOOLONG: return local("el nombre es demasiado largo para el sistema");
        case ELOOP: return local("la ruta tiene demasiados enlaces simbólicos");
        case EMFILE:
        case ENFILE: return local("hay demasiados archivos abiertos");
        default: return local("error del sistema: ") + std::strerror(e);
    }
}

std::string nombre_datos(const std::string& nombre) {
    return nombre == "-" ? local("la entrada estándar") : local("archivo de datos '") + nombre + "'";
}

std::FILE* preguntar_datos(std::string* elegido) {
    std::fputs("\n\nFichero de datos de entrada: ", stdout);
    std::string nombre = preguntar_palabra("el nombre del archivo de datos");
    std::FILE* archivo;
    int error = 0;
    while ((archivo = abrir_datos(nombre, &error)) == nullptr) {
        // The dialogue's own words when the file is not there; otherwise the true reason.
        if (error == ENOENT) {
            std::fputs("\nEl archivo no existe. Especifique otro: ", stdout);
        } else {
            std::fflush(stdout);
            std::fputs("\n", stderr);
            decir_error(local("no se puede leer '") + nombre + "': " + motivo_lectura(error));
            std::fputs("\nEspecifique otro: ", stdout);
        }
        nombre = preguntar_palabra("el nombre del archivo de datos");
    }
    // A file named "-" is a file here; messages name it so.
    *elegido = nombre == "-" ? "./-" : nombre;
    return archivo;
}

void leer_archivo() {
    std::string nombre;
    std::FILE* const archivo = preguntar_datos(&nombre);
    leer_datos(nombre, archivo);
}

void leer_datos(const std::string& nombre, std::FILE* archivo, const ReceptorRegistros* receptor) {
    const Cerrar cerrar{archivo};
    ErrorDatos error;
    if (leer_registros(archivo, &error, receptor)) return;
    const std::string fuente = nombre_datos(nombre);
    const std::string motivo = local(error.motivo);
    if (error.registro == 0) lanzar_error("%s: %s", fuente.c_str(), motivo.c_str());
    if (error.nombre.empty())
        lanzar_error("%s, registro %d, línea %ld: %s", fuente.c_str(), error.registro, error.linea, motivo.c_str());
    lanzar_error("%s, registro %d (anillo '%s'), línea %ld: %s", fuente.c_str(), error.registro,
                 error.nombre.c_str(), error.linea, motivo.c_str());
}

}  // namespace anillos
