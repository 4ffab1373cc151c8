// The data file reader: asks for the file, reads every record and normalises each ring.
#pragma once

#include <cstdio>
#include <string>

namespace anillos {

// Asks for the data file and reads it, record by record, to its end into nombres and If,
// through the work blocks fractional, cartesian and intrinsic (all reserved with the working
// state, for `max` molecules of N atoms). A file that does not exist is asked again with the
// dialogue's own words; one that exists but cannot be read (a folder, no permission) is asked
// again after a message that says why. A file that breaks the format or the limits ends the
// run (ErrorFatal) with a message that names the file, the record, the ring and the line;
// nothing is kept from it.
void leer_archivo();

// The question of leer_archivo alone: the data file asked for, asked again as there, and
// returned open, with its name as messages give it in `nombre`; leer_datos reads it.
std::FILE* preguntar_datos(std::string* nombre);

// The data file `nombre` open for reading, or null with the reason (an errno value) in
// `error`; a folder opens but is no data file (EISDIR).
std::FILE* abrir_datos(const std::string& nombre, int* error);

// Why a data file cannot be opened, from abrir_datos's reason, in the locale's character set.
std::string motivo_lectura(int error);

// How messages name the data file `nombre`: "archivo de datos 'x'", or for "-" (what the
// command line calls standard input) "la entrada estándar".
std::string nombre_datos(const std::string& nombre);

// Reads every record of the open data file `archivo`, named `nombre` in messages, as
// leer_archivo does, and closes it (standard input is left open): a bad file ends the run
// (ErrorFatal). `receptor`, when given, hears of every record before it is normalised.
struct ReceptorRegistros;
void leer_datos(const std::string& nombre, std::FILE* archivo, const ReceptorRegistros* receptor = nullptr);

}  // namespace anillos
