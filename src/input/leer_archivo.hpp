// The data file reader: asks for the file, reads every record and normalises each ring.
#pragma once

#include <string>

// Asks for the data file and reads it to its end into nombres and If, through the work
// blocks fractional, cartesian and intrinsic (all reserved with the working state, for
// `max` molecules of N atoms). A file that breaks the format or the limits ends the run
// (ErrorFatal) with a message that names the file, the record and the line; nothing is
// kept from it.
void leer_archivo();

// The whole file `nombre` into `contenido`; false when it cannot be opened or read (a
// folder opens but cannot be read).
bool cargar_datos(const std::string& nombre, std::string* contenido);

// Reads every record of `contenido`, the file `nombre`, as leer_archivo does once the
// file is open: a bad file ends the run (ErrorFatal).
void leer_datos(const std::string& nombre, const std::string& contenido);
