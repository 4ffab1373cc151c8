// What the writer tells whoever follows the run while it writes the pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace anillos {

// A binary result file and its size, known before the pairs are computed.
struct ArchivoPrevisto {
    std::string nombre;
    std::uint64_t bytes;
};

struct Seguimiento {
    bool puntos = true;  // one dot per ring on standard output, as the dialogue shows
    void* contexto = nullptr;
    // The files are created and the first pair is about to be computed: the text files ("" for
    // one left out) and the binary ones.
    void (*empezar)(void* contexto, int L, const std::string& lista, const std::string& detalle,
                    const std::vector<ArchivoPrevisto>& binarios) = nullptr;
    // `hechos` pairs have been written, in pair order; called at the end of every row and
    // every few hundred pairs.
    void (*avanzar)(void* contexto, std::int64_t hechos) = nullptr;
    // The pairs are done (or stopped by a write failure); the files are not closed yet.
    void (*terminar)(void* contexto) = nullptr;
};

}  // namespace anillos
