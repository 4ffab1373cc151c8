// The ends of a run that the program does not choose (signals, an exit from inside a library):
// the unfinished files noted here are removed on the way out.
#include "process/senales.hpp"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/mensajes.hpp"

namespace anillos {

namespace {

// Read by the handler on whichever thread the signal lands: lock-free atomics only.
std::atomic<const char*> pendientes[lugares_de_borrado];
static_assert(std::atomic<const char*>::is_always_lock_free);

// Who has the notes: nobody, a step of PasoSinSenales (on thread `publicador`), or the end
// of the process (a handler or the exit), which keeps them to the last.
enum Fase : int { libre, en_paso, terminando };
std::atomic<int> fase{libre};
std::atomic<pthread_t> publicador{};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pthread_t>::is_always_lock_free);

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

std::atomic<bool> diferir{false};
std::atomic<int> pedida{0};

bool es_parada(int senal) {
    for (const int parada : senales_de_parada)
        if (senal == parada) return true;
    return false;
}

struct sigaction anteriores[NSIG];
sigset_t vigiladas_ahora;  // the signals given to al_recibir, for the steps to hold back

// The texts of the messages, in the locale's character set, made before any handler is
// installed (the handler can only write them).
struct Textos {
    std::string interrumpida, no_borrados, demas, borrados, salida_no_borrados, salida_borrados;
} textos;

void escribir(const char* texto) {
    ssize_t escrito = write(STDERR_FILENO, texto, std::strlen(texto));
    (void)escrito;
}

// Lets `senal` through on this thread again, where a handler or a step held it back, so
// that raising it ends the process.
void desbloquear(int senal) {
    sigset_t esta;
    sigemptyset(&esta);
    sigaddset(&esta, senal);
    pthread_sigmask(SIG_UNBLOCK, &esta, nullptr);
}

// Takes the notes for the end of the process: waits for a step on another thread to end
// (a fault of the program, or the exit), and gives up (false) when another end has them
// already.
bool tomar_notas() {
    for (;;) {
        int esperada = libre;
        if (fase.compare_exchange_strong(esperada, terminando)) return true;
        if (esperada == terminando) return false;
        // A step on this very thread cannot be waited for; its notes are taken as they stand.
        if (pthread_equal(publicador.load(), pthread_self())) return true;
        const timespec pausa{0, 1000000};
        nanosleep(&pausa, nullptr);
    }
}

// What the removal of the noted files came to.
struct Borrado {
    bool alguno = false;  // a file was removed
    bool quedan = false;  // a file could not be removed
};

// Removes every noted file; those that stay are named after `antes`, each in quotes.
Borrado borrar_pendientes(const char* antes) {
    Borrado b;
    for (std::atomic<const char*>& pendiente : pendientes) {
        const char* nombre = pendiente.exchange(nullptr);
        if (nombre == nullptr) continue;
        if (unlink(nombre) == 0) {
            b.alguno = true;
        } else if (errno != ENOENT) {
            escribir(b.quedan ? "', '" : antes);
            escribir(nombre);
            b.quedan = true;
        }
    }
    return b;
}

// The message, put together without the formatted output of the library.
void avisar(int senal) {
    escribir(textos.interrumpida.c_str());
    char cifras[12];
    char texto[12];
    int c = 0;
    for (int v = senal; c == 0 || v > 0; v /= 10) cifras[c++] = static_cast<char>('0' + v % 10);
    int n = 0;
    while (c > 0) texto[n++] = cifras[--c];
    texto[n] = '\0';
    escribir(texto);
    if (const char* nombre = nombre_de_senal(senal); *nombre != '\0') {
        escribir(" (");
        escribir(nombre);
        escribir(")");
    }
    const Borrado b = borrar_pendientes(textos.no_borrados.c_str());
    if (b.quedan)
        escribir(b.alguno ? textos.demas.c_str() : "'\n");
    else
        escribir(b.alguno ? textos.borrados.c_str() : "\n");
}

extern "C" void al_recibir(int senal, siginfo_t* info, void*) {
    const int errno_guardado = errno;
    if (diferir.load() && es_parada(senal)) {
        int ninguna = 0;
        if (pedida.compare_exchange_strong(ninguna, senal)) {
            errno = errno_guardado;
            return;
        }
    }
    // A fault of the program returns to the faulting instruction, which now meets the
    // handler that was there before (the default, or a sanitizer's report).
    const bool fallo_propio = info != nullptr && info->si_code > 0 &&
                              (senal == SIGSEGV || senal == SIGBUS || senal == SIGILL || senal == SIGFPE);
    // During a step on another thread, the signal goes to that thread, which holds it back
    // and takes it the moment the step ends, before it does anything else.
    if (!fallo_propio && fase.load() == en_paso) {
        const pthread_t hilo = publicador.load();
        if (!pthread_equal(hilo, pthread_t{}) && !pthread_equal(hilo, pthread_self())) {
            pthread_kill(hilo, senal);
            errno = errno_guardado;
            return;
        }
    }
    // A second end waits for the first to end the process.
    if (!tomar_notas())
        for (;;) pause();
    avisar(senal);
    sigaction(senal, &anteriores[senal], nullptr);
    if (!fallo_propio) {
        desbloquear(senal);
        raise(senal);
    }
    // Still here: the handler before ours did not end the process (or the fault is met
    // again by it). The notes are spent; a later step must not wait for an end that is not
    // coming.
    fase.store(libre);
    errno = errno_guardado;
}

extern "C" void al_salir() {
    if (!tomar_notas()) return;
    const Borrado b = borrar_pendientes(textos.salida_no_borrados.c_str());
    if (b.quedan)
        escribir("'\n");
    else if (b.alguno)
        escribir(textos.salida_borrados.c_str());
    fase.store(libre);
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
    if (sigaction(senal, &nueva, nullptr) == 0) sigaddset(&vigiladas_ahora, senal);
}

}  // namespace

void vigilar_senales() {
    static bool vigilando = false;
    if (vigilando) return;
    vigilando = true;
    const std::string error = std::string("\n") + programa() + ": error: ";
    textos.interrumpida = error + local("ejecución interrumpida por la señal ");
    textos.no_borrados = local(": no se han podido borrar los resultados sin terminar '");
    textos.demas = local("'; los demás se han borrado\n");
    textos.borrados = local(": se han borrado los resultados sin terminar\n");
    const std::string antes = error + local("la ejecución terminó antes de completar los resultados; ");
    textos.salida_no_borrados = antes + local("no se han podido borrar los archivos sin terminar '");
    textos.salida_borrados = antes + local("se han borrado los archivos sin terminar\n");
    sigemptyset(&vigiladas_ahora);
    std::atexit(al_salir);
    for (const Vigilada& v : vigiladas) vigilar(v.senal);
    for (int senal = SIGRTMIN; senal <= SIGRTMAX; ++senal) vigilar(senal);
    struct sigaction tuberia {};
    if (sigaction(SIGPIPE, nullptr, &tuberia) == 0 && (tuberia.sa_flags & SA_SIGINFO) == 0 &&
        tuberia.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

void diferir_paradas(bool si) {
    if (!si) pedida.store(0);
    diferir.store(si);
}

int parada_pedida() { return pedida.load(); }

const char* nombre_de_senal(int senal) {
    for (const Vigilada& v : vigiladas)
        if (v.senal == senal) return v.nombre;
    return "";
}

void terminar_por_senal(int senal) {
    std::fflush(stdout);
    std::fflush(stderr);
    signal(senal, SIG_DFL);
    desbloquear(senal);
    for (;;) {
        raise(senal);
        pause();
    }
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

PasoSinSenales::PasoSinSenales() {
    pthread_sigmask(SIG_BLOCK, &vigiladas_ahora, &anterior_);
    publicador.store(pthread_self());
    int esperada = libre;
    // The process is ending by a signal on another thread: it will not wait for the step.
    if (!fase.compare_exchange_strong(esperada, en_paso))
        for (;;) pause();
}

PasoSinSenales::~PasoSinSenales() {
    fase.store(libre);
    publicador.store(pthread_t{});
    // A signal held back meanwhile is handled here, with the notes as the step left them.
    pthread_sigmask(SIG_SETMASK, &anterior_, nullptr);
}

}  // namespace anillos
