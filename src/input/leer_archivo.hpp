// The data file reader: asks for the file, reads every record and normalises each ring.
#pragma once

#include <cstdio>
#include <string>

// Asks for the data file and reads it, record by record, to its end into nombres and If,
// through the work blocks fractional, cartesian and intrinsic (all reserved with the working
// state, for `max` molecules of N atoms). A folder is refused and asked again. A file that
// breaks the format or the limits ends the run (ErrorFatal) with a message that names the
// file, the record and the line; nothing is kept from it.
void leer_archivo();

// The data file `nombre` open for reading, or null with errno set when it cannot be opened;
// a folder opens but is no data file (null, errno EISDIR).
std::FILE* abrir_datos(const std::string& nombre);

// Reads every record of the open data file `archivo`, named `nombre` in messages, as
// leer_archivo does, and closes it: a bad file ends the run (ErrorFatal).
void leer_datos(const std::string& nombre, std::FILE* archivo);
