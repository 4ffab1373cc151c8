// anillos: the whole run, from the banner to the last key press, or from the command line.
#include <exception>

#include "driver/ejecucion.hpp"
#include "driver/fallos.hpp"
#include "engine/pares.hpp"
#include "process/descriptores.hpp"
#include "process/senales.hpp"
#include "state/mensajes.hpp"

using namespace anillos;

// Every fatal condition below ends here: its message on standard error, its status.
int main(int argc, char** argv) {
    Ejecucion ejecucion;
    ejecucion.pares = calcular_pares;
    ejecucion.hilos = hilos_pares;
    // The locale's character set asked once, before any thread runs (setlocale is not for threads).
    juego_utf8();
    try {
        // Before anything is opened: a result must never land on descriptor 0, 1 or 2.
        abrir_descriptores_estandar();
        vigilar_senales();
        return ejecutar_linea(argc, argv, ejecucion);
    } catch (...) {
        return informar_fallo(std::current_exception());
    }
}
