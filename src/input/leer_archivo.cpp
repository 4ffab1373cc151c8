// The data file reader's dialogue: the file name, its reading, and the report of a bad file.
#include "input/leer_archivo.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/dialogo.hpp"
#include "input/registros.hpp"
#include "state/error_fatal.hpp"

namespace {

// Closes the data file however the reading ends.
struct Cerrar {
    std::FILE* f;
    ~Cerrar() { std::fclose(f); }
};

}  // namespace

std::FILE* abrir_datos(const std::string& nombre) {
    std::FILE* f = std::fopen(nombre.c_str(), "r");
    if (f == nullptr) return nullptr;
    struct stat datos {};
    if (fstat(fileno(f), &datos) == 0 && S_ISDIR(datos.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

void leer_archivo() {
    std::fputs("\n\nFichero de datos de entrada: ", stdout);
    std::string nombre = preguntar_palabra("el nombre del fichero de datos");
    std::FILE* archivo;
    while ((archivo = abrir_datos(nombre)) == nullptr) {
        if (errno == EISDIR) {
            std::fflush(stdout);
            std::fprintf(stderr, "\nError: '%s' es una carpeta, no un fichero de datos.\n", nombre.c_str());
        }
        std::fputs("\nEl archivo no existe. Especifique otro: ", stdout);
        nombre = preguntar_palabra("el nombre del fichero de datos");
    }
    leer_datos(nombre, archivo);
}

void leer_datos(const std::string& nombre, std::FILE* archivo) {
    const Cerrar cerrar{archivo};
    ErrorDatos error;
    if (!leer_registros(archivo, &error)) {
        if (error.registro == 0)
            lanzar_error("\nError en el fichero de datos '%s': %s.\nNo se ha escrito ningun resultado.\n",
                         nombre.c_str(), error.motivo.c_str());
        if (error.nombre.empty())
            lanzar_error("\nError en el fichero de datos '%s', registro %d, linea %ld: %s.\n"
                         "No se ha escrito ningun resultado.\n",
                         nombre.c_str(), error.registro, error.linea, error.motivo.c_str());
        lanzar_error("\nError en el fichero de datos '%s', registro %d (molecula '%s'), linea %ld: %s.\n"
                     "No se ha escrito ningun resultado.\n",
                     nombre.c_str(), error.registro, error.nombre.c_str(), error.linea, error.motivo.c_str());
    }
}
