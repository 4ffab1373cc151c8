// The three standard descriptors, opened before anything else is.
#pragma once

namespace anillos {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file opened
// later (a result file above all) can take the place of standard input, output or error.
// Throws ErrorFatal when /dev/null cannot be opened.
void abrir_descriptores_estandar();

}  // namespace anillos
