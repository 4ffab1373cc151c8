// anillos: the whole run, from the banner to the last key press.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <vector>

#include "console/dialogo.hpp"
#include "console/pantalla.hpp"
#include "engine/pares.hpp"
#include "input/leer_archivo.hpp"
#include "output/escribir_archivo.hpp"
#include "process/descriptores.hpp"
#include "process/senales.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "superposition/matrices.hpp"

namespace {

void ejecutar() {
    abrir_descriptores_estandar();
    vigilar_senales();
    GuardaEstado guarda;
    limpiar_pantalla();
    std::fputs(cabecera().c_str(), stdout);
    std::fputs("\n\nIntroduzca por favor los parametros a utilizar:\n\n\n", stdout);

    N = preguntar_entero("Numero de atomos de las moleculas: ", 3, INT_MAX);
    max = preguntar_entero("\n\nMaximo numero de moleculas a procesar: ", 1, INT_MAX);
    size_s = preguntar_entero("\n\nNumero de valores posibles de posicion inicial s:  ", 1, INT_MAX);

    // The start positions are kept until the state is reserved, right after them.
    std::vector<int> inicios;
    inicios.push_back(preguntar_entero("\n1er valor posible de s: ", 1, N));
    // Later prompts start without a line end: the Enter of the previous answer gives it.
    char pregunta[64];
    for (int n = 2; n <= size_s; ++n) {
        std::snprintf(pregunta, sizeof pregunta, "%do valor posible de s: ", n);
        inicios.push_back(preguntar_entero(pregunta, 1, N));
    }

    reservar_estado(hilos_pares());
    std::copy(inicios.begin(), inicios.end(), S);
    construir_matrices();

    leer_archivo();
    std::printf("Moleculas leidas del archivo: %d\n\n", leidas);

    escribir_archivo(calcular_pares);

    std::fflush(stdout);
    std::getchar();
    liberar_estado();
    std::fputs("\n\n\t\t Fin de programa", stdout);
    std::fflush(stdout);
    std::getchar();
}

}  // namespace

// Every fatal condition below ends here: its message on standard error, status 1.
int main() {
    try {
        ejecutar();
    } catch (const ErrorFatal& error) {
        std::fflush(stdout);
        std::fputs(error.what(), stderr);
        return 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("\nError: no hay memoria suficiente para continuar; no se ha escrito ningun resultado.\n", stderr);
        return 1;
    }
    return 0;
}
