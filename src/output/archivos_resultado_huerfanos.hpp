// Unfinished result files that nothing owns any more: left by a run that was killed outright.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "process/dueno.hpp"

namespace anillos {

// The unfinished name of result file `nombre`, as a template for mkostemps:
// ".<last part of nombre>.incompleto.<owner>.XXXXXX~", the part cut so that the whole stays
// within the system's limit for one name. The file is created under it and, once that
// folder has shown that it can publish, renamed to the same name without the final "~".
std::string plantilla_temporal(const std::string& nombre, const std::string& dueno);

// Whether `nombre` (the last part of a path) is an unfinished name of this program, with
// or without the final "~"; its owner in `dueno`.
bool es_temporal(std::string_view nombre, Dueno* dueno);

// The folder part of a path, "." when it has none.
std::string carpeta_de(const std::string& ruta);

// What a folder held of unfinished files that are not of a run going on here.
struct Huerfanos {
    std::vector<std::string> borrados;  // of ended runs of this machine, removed
    std::vector<std::string> quedan;    // of ended runs of this machine, that could not be removed
    std::vector<std::string> ajenos;    // of runs on other machines, which may still be going on
};

// Removes from `carpeta` every unfinished file of this user whose owner has ended on this
// machine (killed outright, by SIGKILL or a lost launcher, so that it could not remove it),
// and notes the paths in `huerfanos`. Files of a running process are left alone, those that
// a checkpoint of the folder holds for a run to be continued too, and those
// of other machines too (only noted): from here it cannot be told whether they still run.
void borrar_huerfanos(const std::string& carpeta, Huerfanos* huerfanos);

}  // namespace anillos
