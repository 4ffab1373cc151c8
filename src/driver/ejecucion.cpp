// The run of either executable: the command line read, then the dialogue or the run from
// the options, with the pair engine of that executable.
#include "driver/ejecucion.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "anillos_version.hpp"
#include "console/codificacion.hpp"
#include "console/dialogo.hpp"
#include "console/limites.hpp"
#include "console/opciones.hpp"
#include "console/pantalla.hpp"
#include "driver/reanudar.hpp"
#include "driver/sin_dialogo.hpp"
#include "engine/pares.hpp"
#include "input/leer_archivo.hpp"
#include "output/escribir_archivo.hpp"
#include "output/informe.hpp"
#include "output/punto_control.hpp"
#include "output/sha256.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

void dialogo(const Ejecucion& e) {
    GuardaEstado guarda;
    if (e.consola) limpiar_pantalla();
    std::fputs(e.consola ? cabecera_para_consola(cabecera()).c_str() : cabecera().c_str(), stdout);
    std::fputs("\n\nIntroduzca por favor los parametros a utilizar:\n\n\n", stdout);

    const int atomos = preguntar_entero("Numero de atomos de las moleculas: ", minimo_atomos, INT_MAX);
    const int capacidad = preguntar_entero("\n\nMaximo numero de moleculas a procesar: ", minimo_moleculas, INT_MAX);
    const int posiciones =
        preguntar_entero("\n\nNumero de valores posibles de posicion inicial s:  ", minimo_posiciones, INT_MAX);

    std::vector<int> inicios;
    inicios.push_back(preguntar_entero("\n1er valor posible de s: ", minimo_posicion, atomos));
    // Later prompts start without a line end: the Enter of the previous answer gives it.
    char pregunta[64];
    for (int n = 2; n <= posiciones; ++n) {
        std::snprintf(pregunta, sizeof pregunta, "%do valor posible de s: ", n);
        inicios.push_back(preguntar_entero(pregunta, minimo_posicion, atomos));
    }

    preparar_estado(atomos, capacidad, inicios.data(), posiciones, hilos_pares());

    // A data file that can be read again gives the run a checkpoint, as a run from the
    // options keeps; a pipe or a terminal cannot be checked or read again, so it gives none.
    std::string nombre;
    std::FILE* archivo = preguntar_datos(&nombre);
    struct stat datos {};
    char absoluta[PATH_MAX];
    const bool con_punto = fstat(fileno(archivo), &datos) == 0 && S_ISREG(datos.st_mode) &&
                           realpath(nombre.c_str(), absoluta) != nullptr;
    Sha256 resumen;
    if (con_punto) {
        std::FILE* const con_resumen = leer_con_sha256(archivo, &resumen);
        if (con_resumen == nullptr) {
            std::fclose(archivo);
            throw std::bad_alloc();
        }
        archivo = con_resumen;
    }
    leer_datos(nombre, archivo);
    std::printf("Moleculas leidas del archivo: %d\n\n", leidas);
    Reanudacion reanudacion = reanudacion_de(Opciones{});
    if (con_punto) {
        PuntoControl& p = reanudacion.datos;
        p.version = ANILLOS_VERSION;
        p.datos = nombre;
        p.datos_abierto = absoluta;
        p.sha256 = terminar_sha256(&resumen);
        p.N = N;
        p.capacidad = max;
        p.S.assign(S, S + size_s);
    }

    // Sizes, progress and the closing line only for a person watching standard error;
    // piped runs keep both streams as they always were.
    Informe informe;
    informe.mensajes = isatty(STDERR_FILENO) != 0;
    const Seguimiento seguimiento = seguimiento_de(&informe);
    escribir_archivo(e.pares, &seguimiento, con_punto ? &reanudacion : nullptr);
    informe.hilos = e.hilos();
    informe_final(&informe);

    std::fflush(stdout);
    std::getchar();
    liberar_estado();
    std::fputs("\n\n\t\t Fin de programa", stdout);
    std::fflush(stdout);
    std::getchar();
}

}  // namespace

void ejecutar_dialogo(const Ejecucion& e) {
    try {
        dialogo(e);
    } catch (...) {
        // A prompt or the dots may have left standard output in mid-line: the message that
        // ends the run stands apart, as the dialogue's other messages do.
        std::fflush(stdout);
        std::fputs("\n", stderr);
        throw;
    }
}

int ejecutar_linea(int argc, const char* const* argv, const Ejecucion& e) {
    Opciones opciones;
    std::string error;
    switch (analizar_opciones(argc, argv, &opciones, &error)) {
        case Orden::ayuda: std::fputs(texto_ayuda().c_str(), stdout); return 0;
        case Orden::version: std::fputs(texto_version().c_str(), stdout); return 0;
        case Orden::error_uso:
            throw ErrorFatal(error + " (" + programa() + local(" --help explica las opciones)"), 2);
        case Orden::calculo: return ejecutar_sin_dialogo(opciones, e);
        case Orden::reanudar: return reanudar_ejecucion(opciones, e);
        case Orden::descartar: return descartar_ejecucion(opciones);
        case Orden::dialogo: ejecutar_dialogo(e); return 0;
    }
    return 0;
}

}  // namespace anillos
