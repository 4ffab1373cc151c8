// anillos-mpi: the run of anillos across the ranks of an MPI job. Rank 0 reads the same
// command line or holds the same dialogue and writes the same files; every rank computes
// and formats pairs on its threads.
#include <mpi.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "console/opciones.hpp"
#include "driver/ejecucion.hpp"
#include "driver/fallos.hpp"
#include "engine/hilos.hpp"
#include "engine/pares.hpp"
#include "engine/pares_mpi.hpp"
#include "engine/trabajo_mpi.hpp"
#include "process/descriptores.hpp"
#include "process/senales.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"

using namespace anillos;

namespace {

// Threads of every rank together, for the closing line.
int hilos_del_trabajo() {
    int hilos = 0;
    for (int h : hilos_por_proceso) hilos += h;
    return hilos > 0 ? hilos : hilos_pares();
}

// A rank that cannot go on ends the job. Before rank 0 has sent the data the other ranks
// are waiting for them and are told to end; while pairs are computed, ranks may be in the
// middle of a message and only an abort ends them all; after the last pair they have all
// finished and wait for MPI to close.
[[noreturn]] void terminar_trabajo(int estado) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (rango_mpi() == 0 && fase_mpi == FaseMpi::antes_de_los_datos) {
        cancelar_datos_mpi();
        MPI_Finalize();
        std::exit(estado);
    }
    if (rango_mpi() == 0 && fase_mpi == FaseMpi::despues_del_calculo) {
        MPI_Finalize();
        std::exit(estado);
    }
    MPI_Abort(MPI_COMM_WORLD, estado);
    std::exit(estado);
}

// Rank 0: the command line or the dialogue of anillos, word for word, with the pairs
// computed and formatted by every rank. Returns the exit status.
int ejecutar_rango_0(int argc, char** argv) {
    Ejecucion ejecucion;
    ejecucion.pares = calcular_pares_mpi;
    ejecucion.hilos = hilos_del_trabajo;
    ejecucion.consola = false;
    const int estado = ejecutar_linea(argc, argv, ejecucion);
    // Help or the version: the other ranks are still waiting for the data.
    if (fase_mpi == FaseMpi::antes_de_los_datos) cancelar_datos_mpi();
    // Stopped in time with a checkpoint: the other ranks are in the middle of their blocks.
    if (fase_mpi == FaseMpi::calculando) terminar_trabajo(estado);
    return estado;
}

// Any other rank: waits for the data, computes the blocks it is dealt. When rank 0 ends
// before sending them, the job's status is rank 0's.
void ejecutar_otro_rango(int argc, char** argv) {
    // The termination signals end these ranks at once. Rank 0 alone owns the result files,
    // and they carry their final names only once complete, so even the SIGKILL the runtime
    // then sends it leaves nothing under those names. The signals that ask a run to stop
    // are rank 0's to take: it brings its checkpoint up to date while these ranks go on, and
    // its end then ends the job.
    for (const int senal : senales_de_parada) std::signal(senal, SIG_IGN);
    GuardaEstado guarda;
    // Every rank reads the same command line for its threads (--hilos); rank 0 alone says
    // what is wrong with it.
    Opciones opciones;
    std::string error;
    const Orden orden = analizar_opciones(argc, argv, &opciones, &error);
    if ((orden == Orden::calculo || orden == Orden::reanudar) && opciones.hilos > 0) fijar_hilos_pares(opciones.hilos);
    if (!recibir_datos_mpi(hilos_pares())) return;
    trabajar_pares_mpi(leidas);
}

}  // namespace

int main(int argc, char** argv) {
    fijar_programa("anillos-mpi");
    // The locale's character set asked once, before MPI or OpenMP start their threads.
    juego_utf8();
    // Before anything is opened, MPI's own files and sockets included: a result must never
    // land on descriptor 0, 1 or 2.
    try {
        abrir_descriptores_estandar();
    } catch (...) {
        return informar_fallo(std::current_exception());
    }
    const char* motivo = nullptr;
    if (!iniciar_mpi(&argc, &argv, &motivo)) {
        decir_error(local(motivo));
        int iniciado = 0;
        MPI_Initialized(&iniciado);
        if (iniciado) MPI_Abort(MPI_COMM_WORLD, 1);
        return 1;
    }
    // Rank 0 removes its unfinished result files on a signal, as anillos does; installed
    // after MPI's start, so that a fault still reaches the runtime's own handler after ours.
    if (rango_mpi() == 0) vigilar_senales();
    int estado = 0;
    try {
        if (rango_mpi() == 0)
            estado = ejecutar_rango_0(argc, argv);
        else
            ejecutar_otro_rango(argc, argv);
    } catch (...) {
        terminar_trabajo(informar_fallo(std::current_exception()));
    }
    MPI_Finalize();
    return estado;
}
