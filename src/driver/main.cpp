// anillos: the whole run, from the banner to the last key press, or from the command line.
#include <cstdio>
#include <new>

#include "driver/ejecucion.hpp"
#include "engine/pares.hpp"
#include "process/descriptores.hpp"
#include "process/senales.hpp"
#include "state/error_fatal.hpp"

// Every fatal condition below ends here: its message on standard error, status 1.
int main(int argc, char** argv) {
    Ejecucion ejecucion;
    ejecucion.pares = calcular_pares;
    ejecucion.hilos = hilos_pares;
    try {
        // Before anything is opened: a result must never land on descriptor 0, 1 or 2.
        abrir_descriptores_estandar();
        vigilar_senales();
        return ejecutar_linea(argc, argv, ejecucion);
    } catch (const ErrorFatal& error) {
        std::fflush(stdout);
        std::fputs(error.what(), stderr);
        return 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs(mensaje_sin_memoria, stderr);
        return 1;
    }
}
