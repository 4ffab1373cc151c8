// A run from the command line: every parameter given, no question asked, a summary on
// standard output.
#include "driver/sin_dialogo.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/pares.hpp"
#include "input/leer_archivo.hpp"
#include "output/escribir_archivo.hpp"
#include "output/informe.hpp"
#include "output/motivo_error.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "superposition/matrices.hpp"

namespace {

// Why the data file cannot be read; the writer's reasons speak of writing.
std::string motivo_lectura(int e) {
    if (e == ENOENT) return "el archivo no existe";
    if (e == EACCES || e == EPERM) return "no hay permiso para leerlo";
    return motivo_error(e);
}

}  // namespace

int capacidad_para(std::size_t bytes, int N) {
    const std::size_t registro = 12 + 6 * static_cast<std::size_t>(N);
    const std::size_t cabe = bytes / registro + 1;
    return cabe > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(cabe);
}

void ejecutar_sin_dialogo(const Opciones& o, const Ejecucion& e) {
    GuardaEstado guarda;
    errno = 0;
    std::FILE* const archivo = abrir_datos(o.datos);
    if (archivo == nullptr)
        lanzar_error("anillos: no se puede leer el fichero de datos '%s': %s.\n", o.datos.c_str(),
                     motivo_lectura(errno != 0 ? errno : EIO).c_str());
    // Without --max the capacity is what the file can hold at most, known from its size.
    struct stat datos {};
    const bool con_tamano = fstat(fileno(archivo), &datos) == 0 && S_ISREG(datos.st_mode);
    if (o.max <= 0 && !con_tamano) {
        std::fclose(archivo);
        lanzar_error(
            "anillos: el fichero de datos '%s' no tiene un tamano conocido; indique la capacidad con "
            "--max.\n",
            o.datos.c_str());
    }

    N = o.N;
    max = o.max > 0 ? o.max : capacidad_para(static_cast<std::size_t>(datos.st_size), N);
    size_s = static_cast<int>(o.S.size());
    try {
        reservar_estado(hilos_pares());
    } catch (...) {
        std::fclose(archivo);
        throw;
    }
    std::copy(o.S.begin(), o.S.end(), S);
    construir_matrices();
    leer_datos(o.datos, archivo);

    Informe informe;
    informe.mensajes = true;
    informe.puntos = false;
    const Seguimiento seguimiento = seguimiento_de(&informe);
    escribir_resultados(e.pares, o.base, &seguimiento);
    informe.hilos = e.hilos();
    informe_final(&informe);

    std::printf("moleculas: %d\npares: %lld\nlista: %s\ndetalle: %s\n", leidas,
                static_cast<long long>(informe.estimacion.pares), informe.lista.c_str(), informe.detalle.c_str());
    std::fflush(stdout);
}
