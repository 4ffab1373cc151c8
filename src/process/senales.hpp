// The ends of a run that the program does not choose (signals, an exit from inside a library):
// the unfinished files noted here are removed on the way out.
#pragma once

#include <signal.h>

namespace anillos {

// Installs, once, a handler for every signal whose default action ends the process and that
// was not inherited as ignored (under nohup a hangup stays ignored). The handler removes the
// files noted below, says on standard error what it removed and what it could not (and
// where that stays), and ends the process by the same signal, so that the caller's status
// still tells which one; a fault of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE)
// goes on to the handler that was there before.
// SIGPIPE is ignored: when the console goes away (its output piped into a reader that has
// quit), writing to it fails and is ignored, and the run completes and keeps its results.
// An exit from inside a library (the OpenMP runtime when it cannot create its threads)
// removes the noted files as well.
void vigilar_senales();

// The files that an early end removes, at most `lugares_de_borrado` at once. A noted name
// must stay valid and unchanged until its place is given another name or nullptr.
constexpr int lugares_de_borrado = 16;
int anotar_borrado(const char* nombre);               // the place taken, or -1 when none is free
void cambiar_borrado(int lugar, const char* nombre);  // nullptr frees the place

// The ways a person or a batch system asks a run to stop, where a run with a checkpoint can
// go on later.
inline constexpr int senales_de_parada[] = {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU};

// While on, the first of senales_de_parada does not end the process: it is kept for the
// run to take at its next safe point (parada_pedida), which brings its checkpoint up to date
// and ends the process by terminar_por_senal. A second one ends the process at once, as when
// off.
void diferir_paradas(bool si);
int parada_pedida();  // the signal kept, or 0
// Ends the process by `senal` as its default action does, so that the caller's status tells
// which one; standard output written out first.
[[noreturn]] void terminar_por_senal(int senal);
// "SIGTERM" for SIGTERM, or "" for a signal without a name here.
const char* nombre_de_senal(int senal);

// While one lives, the watched signals wait, on every thread: one that another thread
// receives is passed on to the step's thread, which holds it back and takes it as soon as
// the step ends, so that the files renamed in the step and their notes above change as one
// (never half of them). Its scope must be short, must not wait for other threads, and must
// not be entered twice at once.
class PasoSinSenales {
public:
    PasoSinSenales();
    ~PasoSinSenales();
    PasoSinSenales(const PasoSinSenales&) = delete;
    PasoSinSenales& operator=(const PasoSinSenales&) = delete;

private:
    sigset_t anterior_;  // the thread's signal mask before the step
};

}  // namespace anillos
