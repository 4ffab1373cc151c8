// The data file reader: asks for the file, reads every record and normalises each ring.
#pragma once

// Asks for the data file and reads it, record by record, to its end into nombres and If,
// through the work blocks fractional, cartesian and intrinsic (all reserved with the working
// state, for `max` molecules of N atoms). A folder is refused and asked again. A file that
// breaks the format or the limits ends the run (ErrorFatal) with a message that names the
// file, the record and the line; nothing is kept from it.
void leer_archivo();
