// The ends of a run that the program does not choose (signals, an exit from inside a library):
// the unfinished files noted here are removed on the way out.
#include "process/senales.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Read by the handler on whichever thread the signal lands: lock-free atomics only.
std::atomic<const char*> pendientes[lugares_de_borrado];
static_assert(std::atomic<const char*>::is_always_lock_free);

struct Vigilada {
    int senal;
    const char* nombre;
};

// Every standard signal whose default action ends the process, but SIGPIPE (see the header)
// and SIGKILL, which cannot be caught.
const Vigilada vigiladas[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},   {SIGTRAP, "SIGTRAP"},
    {SIGABRT, "SIGABRT"},     {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGUSR1, "SIGUSR1"}, {SIGSEGV, "SIGSEGV"},
    {SIGUSR2, "SIGUSR2"},     {SIGALRM, "SIGALRM"}, {SIGTERM, "SIGTERM"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGIO, "SIGIO"},     {SIGSYS, "SIGSYS"},
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT"},
#endif
#ifdef SIGPWR
    {SIGPWR, "SIGPWR"},
#endif
};

struct sigaction anteriores[NSIG];

// Removes every noted file; true when one was there to remove.
bool borrar_pendientes() {
    bool borrado = false;
    for (std::atomic<const char*>& pendiente : pendientes) {
        const char* nombre = pendiente.exchange(nullptr);
        if (nombre != nullptr && unlink(nombre) == 0) borrado = true;
    }
    return borrado;
}

// The message, put together without the formatted output of the library.
void avisar(int senal, bool borrado) {
    char mensaje[192];
    std::size_t n = 0;
    auto poner = [&](const char* texto) {
        for (; *texto != '\0' && n < sizeof mensaje; ++texto) mensaje[n++] = *texto;
    };
    poner("\nEjecucion interrumpida por la senal ");
    char cifras[12];
    int c = 0;
    for (int v = senal; c == 0 || v > 0; v /= 10) cifras[c++] = static_cast<char>('0' + v % 10);
    while (c > 0 && n < sizeof mensaje) mensaje[n++] = cifras[--c];
    for (const Vigilada& v : vigiladas)
        if (v.senal == senal) {
            poner(" (");
            poner(v.nombre);
            poner(")");
        }
    poner(borrado ? ": se han borrado los resultados sin terminar.\n" : ".\n");
    ssize_t escrito = write(STDERR_FILENO, mensaje, n);
    (void)escrito;
}

extern "C" void al_recibir(int senal, siginfo_t* info, void*) {
    const int errno_guardado = errno;
    avisar(senal, borrar_pendientes());
    sigaction(senal, &anteriores[senal], nullptr);
    // A fault of the program returns to the faulting instruction, which now meets the
    // handler that was there before (the default, or a sanitizer's report).
    const bool fallo_propio = info != nullptr && info->si_code > 0 &&
                              (senal == SIGSEGV || senal == SIGBUS || senal == SIGILL || senal == SIGFPE);
    if (!fallo_propio) {
        sigset_t esta;
        sigemptyset(&esta);
        sigaddset(&esta, senal);
        pthread_sigmask(SIG_UNBLOCK, &esta, nullptr);
        raise(senal);
    }
    errno = errno_guardado;
}

extern "C" void al_salir() {
    if (!borrar_pendientes()) return;
    static const char mensaje[] =
        "\nError: la ejecucion termino antes de completar los resultados; se han borrado los archivos sin "
        "terminar.\n";
    ssize_t escrito = write(STDERR_FILENO, mensaje, sizeof mensaje - 1);
    (void)escrito;
}

void vigilar(int senal) {
    struct sigaction actual {};
    if (sigaction(senal, nullptr, &actual) != 0) return;
    if ((actual.sa_flags & SA_SIGINFO) == 0 && actual.sa_handler == SIG_IGN) return;
    anteriores[senal] = actual;
    struct sigaction nueva {};
    nueva.sa_sigaction = al_recibir;
    sigfillset(&nueva.sa_mask);
    nueva.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(senal, &nueva, nullptr);
}

}  // namespace

void vigilar_senales() {
    static bool vigilando = false;
    if (vigilando) return;
    vigilando = true;
    std::atexit(al_salir);
    for (const Vigilada& v : vigiladas) vigilar(v.senal);
    for (int senal = SIGRTMIN; senal <= SIGRTMAX; ++senal) vigilar(senal);
    struct sigaction tuberia {};
    if (sigaction(SIGPIPE, nullptr, &tuberia) == 0 && (tuberia.sa_flags & SA_SIGINFO) == 0 &&
        tuberia.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

int anotar_borrado(const char* nombre) {
    for (int lugar = 0; lugar < lugares_de_borrado; ++lugar) {
        const char* libre = nullptr;
        if (pendientes[lugar].compare_exchange_strong(libre, nombre)) return lugar;
    }
    return -1;
}

void cambiar_borrado(int lugar, const char* nombre) {
    if (lugar >= 0 && lugar < lugares_de_borrado) pendientes[lugar].store(nombre);
}
