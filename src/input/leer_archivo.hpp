// The data file reader: asks for the file, reads every record and normalises each ring.
#pragma once

// Allocates nombres, fractional, cartesian, intrinsic and If for `max` molecules of
// N atoms, asks for the data file and reads it to its end. A file that breaks the
// format or the limits ends the run (ErrorFatal) with a message that names the
// file, the record and the line; nothing is kept from it.
void leer_archivo();

// The reader's blocks, allocated as leer_archivo does on entry.
void reservar_bloques_lectura();
