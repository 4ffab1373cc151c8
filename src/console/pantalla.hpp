// The start of the screen: clearing the console and the banner.
#pragma once

#include <cstdio>
#include <string>

namespace anillos {

// Clears the terminal with the ANSI sequence when standard output is a terminal;
// piped or redirected output gets nothing, so that it starts with the banner.
void limpiar_pantalla();

// The ten banner lines of 79 bytes each, each followed by a line end.
std::string cabecera();

}  // namespace anillos
