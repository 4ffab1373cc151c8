// The data file reader's dialogue: the file name, its reading, and the report of a bad file.
#include "input/leer_archivo.hpp"

#include <cstdio>
#include <string>

#include "console/dialogo.hpp"
#include "input/registros.hpp"
#include "state/error_fatal.hpp"

bool cargar_datos(const std::string& nombre, std::string* contenido) {
    std::FILE* f = std::fopen(nombre.c_str(), "r");
    if (f == nullptr) return false;
    contenido->clear();
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) contenido->append(buf, n);
    const bool bien = !std::ferror(f);
    std::fclose(f);
    return bien;
}

void leer_archivo() {
    std::fputs("\n\nFichero de datos de entrada: ", stdout);
    std::string nombre = preguntar_palabra("el nombre del fichero de datos");
    std::string contenido;
    while (!cargar_datos(nombre, &contenido)) {
        std::fputs("\nEl archivo no existe. Especifique otro: ", stdout);
        nombre = preguntar_palabra("el nombre del fichero de datos");
    }
    leer_datos(nombre, contenido);
}

void leer_datos(const std::string& nombre, const std::string& contenido) {
    ErrorDatos error;
    if (!leer_registros(contenido.data(), contenido.size(), &error)) {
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
