// anillos-mpi: the run of anillos across the ranks of an MPI job. Rank 0 holds the same
// dialogue and writes the same files; every rank computes pairs on its threads.
#include <mpi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "console/dialogo.hpp"
#include "console/pantalla.hpp"
#include "engine/pares.hpp"
#include "engine/pares_mpi.hpp"
#include "engine/trabajo_mpi.hpp"
#include "input/leer_archivo.hpp"
#include "output/escribir_archivo.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "superposition/matrices.hpp"

namespace {

// Rank 0: the dialogue of anillos, word for word, with the pairs computed by every rank.
void ejecutar_rango_0() {
    GuardaEstado guarda;
    // No clearing of the screen: mpirun hands rank 0 a terminal of its own even when the
    // job's output goes to a file, and a batch job's output must start with the banner.
    std::fputs(cabecera().c_str(), stdout);
    std::fputs("\n\nIntroduzca por favor los parametros a utilizar:\n\n\n", stdout);

    N = preguntar_entero("Numero de atomos de las moleculas: ", 3, INT_MAX);
    max = preguntar_entero("\n\nMaximo numero de moleculas a procesar: ", 1, INT_MAX);
    size_s = preguntar_entero("\n\nNumero de valores posibles de posicion inicial s:  ", 1, INT_MAX);

    std::vector<int> inicios;
    inicios.push_back(preguntar_entero("\n1er valor posible de s: ", 1, N));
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

    escribir_archivo(calcular_pares_mpi);

    std::fflush(stdout);
    std::getchar();
    liberar_estado();
    std::fputs("\n\n\t\t Fin de programa", stdout);
    std::fflush(stdout);
    std::getchar();
}

// Any other rank: waits for the data, computes the blocks it is dealt. False when rank 0
// ended before sending them.
bool ejecutar_otro_rango() {
    // The termination signals end these ranks at once. Rank 0 alone owns the result files,
    // and they carry their final names only once complete, so even the SIGKILL the runtime
    // then sends it leaves nothing under those names.
    GuardaEstado guarda;
    if (!recibir_datos_mpi(hilos_pares())) return false;
    construir_matrices();
    trabajar_pares_mpi(leidas);
    return true;
}

// A rank that cannot go on ends the job. Before rank 0 has sent the data the other ranks
// are waiting for them and are told to end; while pairs are computed, ranks may be in the
// middle of a message and only an abort ends them all; after the last pair they have all
// finished and wait for MPI to close.
[[noreturn]] void terminar_trabajo(const char* mensaje) {
    std::fflush(stdout);
    if (mensaje != nullptr) std::fputs(mensaje, stderr);
    std::fflush(stderr);
    if (rango_mpi() == 0 && fase_mpi == FaseMpi::antes_de_los_datos) {
        cancelar_datos_mpi();
        MPI_Finalize();
        std::exit(1);
    }
    if (rango_mpi() == 0 && fase_mpi == FaseMpi::despues_del_calculo) {
        MPI_Finalize();
        std::exit(1);
    }
    MPI_Abort(MPI_COMM_WORLD, 1);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* motivo = nullptr;
    if (!iniciar_mpi(&argc, &argv, &motivo)) {
        std::fputs(motivo, stderr);
        int iniciado = 0;
        MPI_Initialized(&iniciado);
        if (iniciado) MPI_Abort(MPI_COMM_WORLD, 1);
        return 1;
    }
    bool con_trabajo = true;
    try {
        if (rango_mpi() == 0)
            ejecutar_rango_0();
        else
            con_trabajo = ejecutar_otro_rango();
    } catch (const ErrorFatal& error) {
        terminar_trabajo(error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\nError: fallo inesperado (%s).\n", error.what());
        terminar_trabajo(nullptr);
    }
    MPI_Finalize();
    return con_trabajo ? 0 : 1;
}
