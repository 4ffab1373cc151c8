// The processes of an MPI job: starting MPI and handing the run's data to every rank.
#pragma once

#include <vector>

namespace anillos {

// Starts MPI for threads of which only the main one calls MPI. False when MPI cannot start
// or offers no thread support; the message for standard error is then in `motivo`.
bool iniciar_mpi(int* argc, char*** argv, const char** motivo);

int rango_mpi();     // this process's rank, 0 for the one that talks to the user
int procesos_mpi();  // ranks in the job

// Rank 0: sends N, size_s, S, leidas, the normalised store If and the names to every other
// rank, and learns how many threads each one computes with.
void enviar_datos_mpi();

// Rank 0, ending before it sent the data: tells the other ranks that there is no work.
void cancelar_datos_mpi();

// Other ranks: waits, without keeping a core busy, for rank 0's data; sets the working
// state for them (preparar_estado, for `hilos` threads) and fills leidas, If and the names. False when rank 0 ended before (a wrong answer or a bad data file): there is
// nothing to do.
bool recibir_datos_mpi(int hilos);

// Threads of each rank, known to rank 0 once the data are sent.
extern std::vector<int> hilos_por_proceso;

// Where rank 0 stands: how the job must end if rank 0 ends now.
enum class FaseMpi { antes_de_los_datos, calculando, despues_del_calculo };
extern FaseMpi fase_mpi;

}  // namespace anillos
