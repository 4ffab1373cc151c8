// The processes of an MPI job: starting MPI, handing the run's data to every rank, and
// ending all of them together.
#pragma once

#include <vector>

// Starts MPI with threads (only the main thread of a process calls MPI). A job that cannot
// start MPI ends with a message and status 1.
void iniciar_mpi(int* argc, char*** argv);

int rango_mpi();     // this process's rank, 0 for the one that talks to the user
int procesos_mpi();  // ranks in the job

// Rank 0: sends N, S, leidas and the normalised store If to every other rank, and learns how
// many threads each one computes with.
void enviar_datos_mpi();

// Other ranks: waits, without spinning, for rank 0 to send the run's data; allocates S and If
// and fills N, size_s, S, leidas, max and If. False when rank 0 ended before (a wrong answer
// or a bad data file): the job is over.
bool recibir_datos_mpi();

// Threads of each rank, known to rank 0 once the data are sent.
extern std::vector<int> hilos_por_proceso;

// Rank 0, at its exit: before the data are sent the other ranks are told that there is no
// work and end; once the pairs are being computed the whole job is aborted; after the last
// pair MPI is closed normally. Registered with atexit, so that every ending of rank 0
// (the dialogue's and the writer's errors included) ends the job.
void terminar_mpi_al_salir();

// Closes MPI at a normal end of any rank.
void cerrar_mpi();

// Where rank 0 stands, for terminar_mpi_al_salir.
enum class FaseMpi { antes_de_los_datos, calculando, despues_del_calculo, cerrado };
extern FaseMpi fase_mpi;
