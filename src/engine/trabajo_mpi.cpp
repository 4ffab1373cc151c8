// The processes of an MPI job: starting MPI, handing the run's data to every rank, and
// ending all of them together.
#include "engine/trabajo_mpi.hpp"

#include <mpi.h>
#include <omp.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "state/estado.hpp"
#include "state/memoria.hpp"

std::vector<int> hilos_por_proceso;
FaseMpi fase_mpi = FaseMpi::antes_de_los_datos;

namespace {

int rango = 0;
int procesos = 1;

// The first message of rank 0: whether there is work, then N, size_s and leidas.
constexpr int campos_cabecera = 4;

// Waits for a broadcast of the header without keeping a core busy: rank 0 may be waiting
// for the user's answers for minutes.
void difundir_cabecera(std::int64_t* cabecera) {
    MPI_Request peticion;
    MPI_Ibcast(cabecera, campos_cabecera, MPI_INT64_T, 0, MPI_COMM_WORLD, &peticion);
    int hecho = 0;
    MPI_Test(&peticion, &hecho, MPI_STATUS_IGNORE);
    while (!hecho) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        MPI_Test(&peticion, &hecho, MPI_STATUS_IGNORE);
    }
}

// Broadcasts a block of floats in pieces that an int count can hold.
void difundir_floats(float* datos, std::size_t cuantos) {
    constexpr std::size_t pieza = std::size_t{1} << 28;
    for (std::size_t desde = 0; desde < cuantos; desde += pieza) {
        const std::size_t n = cuantos - desde < pieza ? cuantos - desde : pieza;
        MPI_Bcast(datos + desde, static_cast<int>(n), MPI_FLOAT, 0, MPI_COMM_WORLD);
    }
}

void conocer_hilos() {
    const int propios = omp_get_max_threads();
    hilos_por_proceso.assign(static_cast<std::size_t>(procesos), 1);
    MPI_Gather(&propios, 1, MPI_INT, hilos_por_proceso.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
}

}  // namespace

void iniciar_mpi(int* argc, char*** argv) {
    int nivel = 0;
    if (MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &nivel) != MPI_SUCCESS) {
        std::fputs("\nError: no se pudo iniciar MPI; anillos-mpi se ejecuta con mpirun o srun "
                   "(o use anillos, sin MPI).\n",
                   stderr);
        std::exit(1);
    }
    MPI_Comm_rank(MPI_COMM_WORLD, &rango);
    MPI_Comm_size(MPI_COMM_WORLD, &procesos);
    if (nivel < MPI_THREAD_FUNNELED) {
        if (rango == 0)
            std::fputs("\nError: la biblioteca MPI no admite hilos (MPI_THREAD_FUNNELED); "
                       "no se puede calcular con OpenMP dentro de cada proceso.\n",
                       stderr);
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
}

int rango_mpi() { return rango; }
int procesos_mpi() { return procesos; }

void enviar_datos_mpi() {
    std::int64_t cabecera[campos_cabecera] = {1, N, size_s, leidas};
    difundir_cabecera(cabecera);
    MPI_Bcast(S, size_s, MPI_INT, 0, MPI_COMM_WORLD);
    difundir_floats(If, static_cast<std::size_t>(leidas) * 3 * static_cast<std::size_t>(N));
    conocer_hilos();
}

bool recibir_datos_mpi() {
    std::int64_t cabecera[campos_cabecera] = {};
    difundir_cabecera(cabecera);
    if (cabecera[0] == 0) return false;
    N = static_cast<int>(cabecera[1]);
    size_s = static_cast<int>(cabecera[2]);
    leidas = max = static_cast<int>(cabecera[3]);
    S = reservar<int>(static_cast<std::size_t>(size_s), "la lista de posiciones iniciales");
    MPI_Bcast(S, size_s, MPI_INT, 0, MPI_COMM_WORLD);
    const std::size_t floats = static_cast<std::size_t>(leidas) * 3 * static_cast<std::size_t>(N);
    If = reservar<float>(floats, "las coordenadas normalizadas de las moleculas");
    difundir_floats(If, floats);
    conocer_hilos();
    return true;
}

void terminar_mpi_al_salir() {
    int cerrado = 0;
    MPI_Finalized(&cerrado);
    if (cerrado) return;
    switch (fase_mpi) {
        case FaseMpi::antes_de_los_datos: {
            std::int64_t cabecera[campos_cabecera] = {0, 0, 0, 0};
            difundir_cabecera(cabecera);
            MPI_Finalize();
            break;
        }
        case FaseMpi::calculando:
            // Ranks may be sending results that will never be received: only an abort ends them.
            std::fflush(stdout);
            MPI_Abort(MPI_COMM_WORLD, 1);
            break;
        case FaseMpi::despues_del_calculo:
        case FaseMpi::cerrado:
            MPI_Finalize();
            break;
    }
}

void cerrar_mpi() {
    fase_mpi = FaseMpi::cerrado;
    MPI_Finalize();
}
