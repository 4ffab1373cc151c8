// Why a result file could not be created or written, said in Spanish.
#pragma once

#include <string>

namespace anillos {

std::string motivo_error(int numero_error);

}  // namespace anillos
