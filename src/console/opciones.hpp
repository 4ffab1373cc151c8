// The command line: --help, --version and a run without dialogue.
#pragma once

#include <string>
#include <vector>

// What the command line asks for.
enum class Orden {
    dialogo,    // no arguments: the dialogue, as always
    ayuda,      // --help
    version,    // --version
    calculo,    // a run with every parameter given, no questions asked
    error_uso,  // the command line cannot be understood; the reason is in `error`
};

// The parameters of a run without dialogue, with the meaning of the dialogue's answers.
struct Opciones {
    int N = 0;
    int max = 0;         // 0 when not given: room for just the rings of the data file
    std::vector<int> S;  // start positions in the order given, duplicates kept
    std::string datos;   // the data file
    std::string base;    // the result files' base name, without extension
};

// Reads argv. A run needs -n, -s, -i and -o; every number passes the dialogue's checks.
Orden analizar_opciones(int argc, const char* const* argv, Opciones* opciones, std::string* error);

// The text of --help, in Spanish.
std::string texto_ayuda();

// The text of --version: the name and the version of the build.
std::string texto_version();
