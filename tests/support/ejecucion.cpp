// Runs the real anillos executable with a scripted dialogue, in a folder of its own.
#include "support/ejecucion.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Runs the program as a child process and collects what it prints and how it ends. One runner
// joins it by three pipes served from a single poll loop, so that neither side stalls on a full
// pipe; the other gives it a pseudo-terminal. Both prepare the child between fork and execv, read
// until its output closes or the time is up, and then reap it. The temporary folder class supplies
// the working folder and deletes it with its contents.
CarpetaTemporal::CarpetaTemporal() {
    std::string plantilla = (fs::temp_directory_path() / "anillos-prueba-XXXXXX").string();
    if (mkdtemp(plantilla.data()) == nullptr) throw std::runtime_error("mkdtemp");
    ruta_ = plantilla;
}

CarpetaTemporal::~CarpetaTemporal() {
    std::error_code ec;
    // Removing entries needs write and search permission on their folder, which a test may have
    // taken away. Each subfolder gets its permissions back in the loop body, before the iterator's
    // next step tries to enter it.
    fs::permissions(ruta_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& entrada : fs::recursive_directory_iterator(ruta_, ec))
        if (entrada.is_directory(ec)) fs::permissions(entrada.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(ruta_, ec);
}

void CarpetaTemporal::escribir(const std::string& nombre, const std::string& contenido) const {
    std::ofstream f(ruta_ / nombre, std::ios::binary);
    f << contenido;
    if (!f) throw std::runtime_error("no se pudo escribir " + nombre);
}

std::string CarpetaTemporal::leer(const std::string& nombre) const { return leer_archivo_completo(ruta_ / nombre); }

bool CarpetaTemporal::existe(const std::string& nombre) const { return fs::exists(ruta_ / nombre); }

std::vector<std::string> sin_terminar(const CarpetaTemporal& carpeta) {
    std::vector<std::string> nombres;
    for (const auto& entrada : fs::directory_iterator(carpeta.ruta()))
        if (entrada.path().filename().string().find(".incompleto.") != std::string::npos)
            nombres.push_back(entrada.path().filename().string());
    return nombres;
}

std::string leer_archivo_completo(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) throw std::runtime_error("no se pudo leer " + ruta.string());
    std::ostringstream s;
    // For an empty file this insertion sets the failbit of s, but str() still returns an empty
    // string.
    s << f.rdbuf();
    return s.str();
}

Corrida ejecutar_anillos(const fs::path& carpeta, const std::string& entrada, const OpcionesEjecucion& opciones) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must not keep in[1]: as a writer on its own standard input it would never see
        // the end of it.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // The group changes first, because setgid would be refused once root is given up. Since
        // chdir comes later, the folder must be open to user 65534 or the child ends with 126;
        // mkdtemp creates it for its owner alone.
        if (opciones.como_nadie && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
        if (chdir(carpeta.c_str()) != 0) _exit(126);
        if (opciones.limite_archivo >= 0) {
            // A write past the limit raises SIGXFSZ, which ends the child by default; with that
            // signal in `ignoradas` the write fails with EFBIG instead.
            rlimit r{static_cast<rlim_t>(opciones.limite_archivo), static_cast<rlim_t>(opciones.limite_archivo)};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        // Ignored signals stay ignored across execv, whereas handlers would be reset.
        for (int senal : opciones.ignoradas) signal(senal, SIG_IGN);
        // Messages in ASCII, whatever the machine's locale, unless a test names one.
        setenv("LC_ALL", "C", 1);
        // These may replace LC_ALL, but the variables set further down are applied later and win
        // over equal names here.
        for (const auto& [variable, valor] : opciones.entorno) setenv(variable.c_str(), valor.c_str(), 1);
        if (opciones.descriptor_cerrado >= 0) close(opciones.descriptor_cerrado);
        // A refused allocation must reach the program as a null pointer under AddressSanitizer too.
        setenv("ASAN_OPTIONS", "allocator_may_return_null=1", 1);
        if (!opciones.omp_hilos.empty()) setenv("OMP_NUM_THREADS", opciones.omp_hilos.c_str(), 1);
        if (!opciones.glibc_tunables.empty()) setenv("GLIBC_TUNABLES", opciones.glibc_tunables.c_str(), 1);
        if (!opciones.escalar.empty()) setenv("ANILLOS_ESCALAR", opciones.escalar.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(ANILLOS_EXE)};
        for (const std::string& a : opciones.argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ANILLOS_EXE, argv.data());
        _exit(127);
    }
    // While the parent held out[1] or err[1], its reads would never report the end of output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The child may exit with input unread. Ignoring SIGPIPE turns that write into an error
    // handled in the loop, instead of ending the test process; the setting outlasts this call.
    signal(SIGPIPE, SIG_IGN);
    // A blocking write of a long input could wait for the child while the child waits for its
    // output to be read. Now it sends what fits and `enviado` remembers where to resume.
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    Corrida r;
    std::size_t enviado = 0;
    bool entrada_abierta = true;
    if (entrada.empty()) {
        close(in[1]);
        entrada_abierta = false;
    }
    auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(opciones.segundos);
    bool out_abierto = true, err_abierto = true, agotado = false, interrumpido = false;
    char buf[65536];
    while (out_abierto || err_abierto) {
        pollfd fds[3];
        int n = 0;
        if (out_abierto) fds[n++] = {out[0], POLLIN, 0};
        if (err_abierto) fds[n++] = {err[0], POLLIN, 0};
        if (entrada_abierta) fds[n++] = {in[1], POLLOUT, 0};
        // Recomputed from the fixed deadline on every round, so steady output or an interrupted
        // poll cannot extend the limit.
        int restante = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count());
        if (restante <= 0) {
            agotado = true;
            break;
        }
        if (poll(fds, n, restante) < 0) continue;
        for (int q = 0; q < n; ++q) {
            if (fds[q].revents == 0) continue;
            if (fds[q].fd == in[1]) {
                ssize_t w = write(in[1], entrada.data() + enviado, entrada.size() - enviado);
                if (w > 0) enviado += static_cast<std::size_t>(w);
                // Closing after the last byte gives the child its end of input; a failed write, as
                // when the child has stopped reading, closes the pipe too.
                if (w < 0 || enviado == entrada.size()) {
                    close(in[1]);
                    entrada_abierta = false;
                }
                continue;
            }
            ssize_t leido = read(fds[q].fd, buf, sizeof buf);
            if (leido <= 0) {
                close(fds[q].fd);
                (fds[q].fd == out[0] ? out_abierto : err_abierto) = false;
            } else {
                (fds[q].fd == out[0] ? r.salida : r.errores).append(buf, static_cast<std::size_t>(leido));
                // Searches all the output so far, so a text split between two reads is still
                // found; the flag makes the interruption happen once.
                if (!interrumpido && !opciones.interrumpir_tras.empty() &&
                    r.salida.find(opciones.interrumpir_tras) != std::string::npos) {
                    interrumpido = true;
                    if (opciones.cerrar_consola) {
                        close(out[0]);
                        out_abierto = false;
                        // Only this round's remaining events are dropped; the next poll reports
                        // them again.
                        break;
                    }
                    kill(pid, opciones.senal);
                }
            }
        }
    }
    if (entrada_abierta) close(in[1]);
    if (agotado) {
        kill(pid, SIGKILL);
        if (out_abierto) close(out[0]);
        if (err_abierto) close(err[0]);
    }
    int estado = 0;
    rusage uso{};
    // wait4 gives the usage of this child alone, where RUSAGE_CHILDREN would give the peak over
    // all children reaped so far.
    wait4(pid, &estado, 0, &uso);
    // After a timeout estado is -1 and senal 0, so the SIGKILL sent above is not reported; a child
    // ended by another signal has -1 with that signal's number.
    r.estado = (!agotado && WIFEXITED(estado)) ? WEXITSTATUS(estado) : -1;
    r.senal = (!agotado && WIFSIGNALED(estado)) ? WTERMSIG(estado) : 0;
    r.memoria_kib = uso.ru_maxrss;
    return r;
}

Corrida ejecutar_en_terminal(const fs::path& carpeta, const std::vector<std::string>& argumentos,
                               const std::string& entrada, const std::map<std::string, std::string>& entorno) {
    winsize tamano{};
    tamano.ws_row = 24;
    tamano.ws_col = 80;
    int maestro = -1;
    // The child leads a new session with this terminal as its controlling one, so control
    // characters in `entrada` act as keys. Unless the program turns echo off, `salida` also
    // contains what was typed.
    const pid_t pid = forkpty(&maestro, nullptr, nullptr, &tamano);
    if (pid < 0) throw std::runtime_error("forkpty");
    if (pid == 0) {
        if (chdir(carpeta.c_str()) != 0) _exit(126);
        setenv("LC_ALL", "C", 1);
        for (const auto& [nombre, valor] : entorno) setenv(nombre.c_str(), valor.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(ANILLOS_EXE)};
        for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ANILLOS_EXE, argv.data());
        _exit(127);
    }
    // Typed at once: the terminal holds it until the program reads it.
    if (!entrada.empty() && write(maestro, entrada.data(), entrada.size()) < 0) throw std::runtime_error("write");
    Corrida r;
    char buf[4096];
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        pollfd p{maestro, POLLIN, 0};
        const int restante = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now()).count());
        // A timeout and a failed poll end alike: the child is killed, `estado` becomes -1 and the
        // text read so far is kept.
        if (restante <= 0 || poll(&p, 1, restante) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(maestro, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child has closed the terminal
        r.salida.append(buf, static_cast<std::size_t>(n));
    }
    // Closing the master hangs up the terminal, so a child still running gets SIGHUP before the
    // wait below.
    close(maestro);
    int estado = 0;
    waitpid(pid, &estado, 0);
    r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return r;
}
