// The processes of an MPI job: starting MPI and handing the run's data to every rank.
#include "engine/trabajo_mpi.hpp"

#include <mpi.h>
#include <omp.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "pares/bloque_pares.hpp"
#include "state/estado.hpp"

namespace anillos {

std::vector<int> hilos_por_proceso;
FaseMpi fase_mpi = FaseMpi::antes_de_los_datos;

namespace {

int rango = 0;
int procesos = 1;

// The first message of rank 0: whether there is work, then N, size_s, leidas and whether the
// entries are wanted as text.
constexpr int campos_cabecera = 5;

// Broadcasts the header and waits for it without keeping a core busy: rank 0 may wait for
// the user's answers for minutes while the other ranks wait for it.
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

// Broadcasts a block in pieces that an int count can hold.
template <typename T>
void difundir(T* datos, std::size_t cuantos, MPI_Datatype tipo) {
    constexpr std::size_t pieza = std::size_t{1} << 28;
    for (std::size_t desde = 0; desde < cuantos; desde += pieza) {
        const std::size_t n = cuantos - desde < pieza ? cuantos - desde : pieza;
        MPI_Bcast(datos + desde, static_cast<int>(n), tipo, 0, MPI_COMM_WORLD);
    }
}

// The normalised rings and their names (every rank formats entries).
void difundir_anillos() {
    difundir(If, static_cast<std::size_t>(leidas) * 3 * static_cast<std::size_t>(N), MPI_FLOAT);
    difundir(nombres, static_cast<std::size_t>(leidas) * static_cast<std::size_t>(long_max_nombre), MPI_CHAR);
}

void conocer_hilos(int propios) {
    hilos_por_proceso.assign(static_cast<std::size_t>(procesos), 1);
    MPI_Gather(&propios, 1, MPI_INT, hilos_por_proceso.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
}

}  // namespace

bool iniciar_mpi(int* argc, char*** argv, const char** motivo) {
    int nivel = 0;
    if (MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &nivel) != MPI_SUCCESS) {
        *motivo =
            "no se pudo iniciar MPI; anillos-mpi se lanza con mpirun o srun (sin MPI, use anillos)";
        return false;
    }
    // Any later MPI error ends the whole job (MPI's default handler, set here on purpose).
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_ARE_FATAL);
    MPI_Comm_rank(MPI_COMM_WORLD, &rango);
    MPI_Comm_size(MPI_COMM_WORLD, &procesos);
    if (nivel < MPI_THREAD_FUNNELED) {
        *motivo =
            "la biblioteca MPI no admite hilos (MPI_THREAD_FUNNELED); anillos-mpi calcula con hilos "
            "dentro de cada proceso";
        return false;
    }
    return true;
}

int rango_mpi() { return rango; }
int procesos_mpi() { return procesos; }

void enviar_datos_mpi() {
    std::int64_t cabecera[campos_cabecera] = {1, N, size_s, leidas, texto_de_entradas ? 1 : 0};
    difundir_cabecera(cabecera);
    MPI_Bcast(S, size_s, MPI_INT, 0, MPI_COMM_WORLD);
    difundir_anillos();
    conocer_hilos(hilos_reservados());
}

void cancelar_datos_mpi() {
    std::int64_t cabecera[campos_cabecera] = {};
    difundir_cabecera(cabecera);
}

bool recibir_datos_mpi(int hilos) {
    std::int64_t cabecera[campos_cabecera] = {};
    difundir_cabecera(cabecera);
    if (cabecera[0] == 0) return false;
    texto_de_entradas = cabecera[4] != 0;
    std::vector<int> inicios(static_cast<std::size_t>(cabecera[2]));
    MPI_Bcast(inicios.data(), static_cast<int>(inicios.size()), MPI_INT, 0, MPI_COMM_WORLD);
    // Room for just the rings that rank 0 read.
    preparar_estado(static_cast<int>(cabecera[1]), static_cast<int>(cabecera[3]), inicios.data(),
                    static_cast<int>(inicios.size()), hilos);
    leidas = max;
    difundir_anillos();
    conocer_hilos(hilos_reservados());
    return true;
}

}  // namespace anillos
