// Runs the real anillos executable with a scripted dialogue, in a folder of its own.
#pragma once

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What one run of the executable left (a name of its own: the driver's Ejecucion is what a run does).
struct Corrida {
    std::string salida;   // standard output
    std::string errores;  // standard error
    int estado = -1;      // exit status; -1 when killed by a signal or timed out
    int senal = 0;        // the signal that ended the child, 0 when it exited
    long memoria_kib = 0;  // the child's peak resident memory
};

struct OpcionesEjecucion {
    long limite_archivo = -1;  // RLIMIT_FSIZE in bytes for the child, -1 for none
    int segundos = 120;        // killed after this long
    std::string omp_hilos;     // OMP_NUM_THREADS for the child, empty to leave as is
    std::string glibc_tunables;  // GLIBC_TUNABLES for the child, empty to leave as is
    std::string escalar;       // ANILLOS_ESCALAR for the child, empty to leave as is
    std::vector<std::pair<std::string, std::string>> entorno;  // more variables for the child
    std::string interrumpir_tras;  // when standard output shows this text, the child gets `senal`
    int senal = SIGINT;
    bool cerrar_consola = false;   // instead of a signal, the reading end of standard output is closed
    std::vector<int> ignoradas;    // signals the child inherits as ignored
    int descriptor_cerrado = -1;   // a standard descriptor the child starts with closed
    bool como_nadie = false;   // when run as root, the child runs as the unprivileged user 65534
    std::vector<std::string> argumentos;  // the command line after the program's name
};

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class CarpetaTemporal {
public:
    CarpetaTemporal();
    ~CarpetaTemporal();
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
    const std::filesystem::path& ruta() const { return ruta_; }
    std::filesystem::path operator/(const std::string& nombre) const { return ruta_ / nombre; }
    void escribir(const std::string& nombre, const std::string& contenido) const;
    std::string leer(const std::string& nombre) const;
    bool existe(const std::string& nombre) const;

private:
    std::filesystem::path ruta_;
};

// The names in the folder that say they are unfinished (".incompleto."), in no set order.
std::vector<std::string> sin_terminar(const CarpetaTemporal& carpeta);

// Runs anillos in `carpeta` with `entrada` as its standard input.
Corrida ejecutar_anillos(const std::filesystem::path& carpeta, const std::string& entrada,
                           const OpcionesEjecucion& opciones = {});

// Reads a whole file into a string (binary).
std::string leer_archivo_completo(const std::filesystem::path& ruta);

// Runs anillos in `carpeta` on a pseudo-terminal of 80 columns: standard input, output and
// error are the terminal, `entrada` is typed into it and everything the terminal shows is
// returned in `salida` (line ends as the terminal sends them, "\r\n"). `entorno` is set in
// the child's environment on top of the current one.
Corrida ejecutar_en_terminal(const std::filesystem::path& carpeta, const std::vector<std::string>& argumentos,
                               const std::string& entrada, const std::map<std::string, std::string>& entorno);
