// The command line: --help, --version and a run without dialogue.
#pragma once

#include <string>
#include <vector>

namespace anillos {

// What the command line asks for.
enum class Orden {
    dialogo,    // no arguments: the dialogue, as always
    ayuda,      // --help
    version,    // --version
    calculo,    // a run with every parameter given, no questions asked
    reanudar,   // --reanudar BASE: a stopped run goes on from its checkpoint
    descartar,  // --descartar BASE: a stopped run's checkpoint and unfinished files removed
    error_uso,  // the command line cannot be understood; the reason is in `error`
};

// The parameters of a run without dialogue, with the meaning of the dialogue's answers.
struct Opciones {
    int N = 0;             // 0 when not given: taken from the first record of the data file
    int max = 0;           // 0 when not given: room for just the rings of the data file
    std::vector<int> S;    // start positions in the order given, duplicates kept
    std::string posiciones;  // -s as written, to be checked again once N is known
    std::string datos;     // the data file; "-" is standard input
    std::string base;      // the result files' base name, without extension
    int hilos = 0;         // threads of the pair engine; 0 leaves OpenMP's choice
    bool silencio = false;  // no sizes, progress or closing line on standard error
    // The binary results: BASE.npy, BASE_detalle.npy and the K nearest rings of every ring in
    // BASE_vecinos.npy (0 for none), described by BASE.json; and the text files that the first
    // two stand in for, left out.
    bool matriz_npy = false, detalle_npy = false;
    int vecinos = 0;
    bool sin_lista = false, sin_detalle = false;
    // The checkpoint: minutes between two at most (0 for none), and the hours of wall time
    // after which the run stops with one to go on later (0 for no limit).
    double punto_minutos = 5;
    double tiempo_max_horas = 0;
};

// Reads argv. A run needs -s, -i and -o; every number passes the dialogue's checks, and the
// start positions are checked against N when N is given. The reason of a refusal is in the
// locale's character set (state/mensajes.hpp).
Orden analizar_opciones(int argc, const char* const* argv, Opciones* opciones, std::string* error);

// "1-6", "1,3,5", "3,1,3" or "1-3,5" into `S`: start positions between 1 and N in the order
// given, ranges ascending. False, with the reason in `error`, when the list is wrong.
bool leer_posiciones(const std::string& texto, int N, std::vector<int>* S, std::string* error);

// The text of --help, in Spanish, in the locale's character set.
std::string texto_ayuda();

// The text of --version: the name and the version of the build.
std::string texto_version();

}  // namespace anillos
