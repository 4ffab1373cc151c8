// The banner's accented letters in the terminal's encoding: UTF-8 or single Latin-1 bytes.
#pragma once

#include <string>

namespace anillos {

// True when standard output is a terminal and the locale's character set (LC_CTYPE from
// the environment) is UTF-8. The program's own locale is left as it was.
bool terminal_utf8();

// The Latin-1 text in UTF-8: every byte from 0x80 up becomes its two-byte sequence.
std::string latin1_a_utf8(const std::string& texto);

// The banner as the console shows it: in UTF-8 on a UTF-8 terminal, else its Latin-1 bytes.
std::string cabecera_para_consola(const std::string& latin1);

}  // namespace anillos
