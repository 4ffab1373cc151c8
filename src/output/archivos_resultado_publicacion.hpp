// How a finished file gets its name in its folder without ever replacing another file.
#pragma once

#include <string>

namespace anillos {

// The two ways, in the order tried: a rename that refuses an existing name, and, where the
// file system has no such rename, a second link (refused on an existing name as well) and
// the removal of the first name.
enum class Publicacion { renombrar, enlazar };

// Gives the closed or open file `desde` the name `hacia` in the same folder, by the way
// `forma` or, when that way turns out unsupported there, the next. Returns 0 and the way
// that worked in `forma`, or the reason (errno): EEXIST when `hacia` is taken, ENOTSUP
// when neither way works in that folder.
int publicar(const std::string& desde, const std::string& hacia, Publicacion* forma);

// The system calls behind both ways, which a test may replace to stand for a file system
// that lacks one. Each returns 0 or -1 with errno set.
struct LlamadasPublicacion {
    int (*renombrar_sin_reemplazo)(const char* desde, const char* hacia);
    int (*enlazar)(const char* desde, const char* hacia);
};
extern LlamadasPublicacion llamadas_publicacion;

}  // namespace anillos
