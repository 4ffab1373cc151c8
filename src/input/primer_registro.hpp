// The ring size of a data file, read from its first record before the file is read.
#pragma once

#include <cstdio>
#include <string>

namespace anillos {

// Reads the first record's line of `archivo` (after a byte-order mark and empty lines) and
// counts the numbers after its name: six cell parameters and three coordinates per atom.
// Returns N, or 0 with the reason in `motivo` (in the locale's character set) when that line
// does not give one. `*lectura` is then the file to read the records from, from its first
// byte: the consumed line followed by the rest of `archivo`. Closing `*lectura` closes
// `archivo` too, unless `archivo` is standard input; `archivo` itself is not closed before.
int atomos_del_primer_registro(std::FILE* archivo, std::FILE** lectura, std::string* motivo);

// The numbers of `texto` as "%f" reads them, [+-] digits [. digits] [e [+-] digits], counted
// from left to right; whatever stands between them does not count.
int contar_numeros(const std::string& texto);

}  // namespace anillos
