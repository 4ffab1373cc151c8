// The binary results of a run as the pairs go by.
#include "output/binarios.hpp"

#include <stdio.h>

#include <string>

#include "output/npy.hpp"
#include "output/vecinos.hpp"

namespace anillos {

namespace {

// Writes the pairs of a run as .npy files, in one pass. empezar_binaria comes first,
// anotar_binaria follows once per pair, and terminar_binaria writes the neighbours, which change
// until the last pair. A continued run skips empezar_binaria and restores the count and the tables
// from its checkpoint. Failed writes are not reported here: the caller asks the files' owner for
// them.
std::int64_t pares_de(int L) { return static_cast<std::int64_t>(L) * (L - 1) / 2; }

void escribir_cabecera(std::FILE* f, const char* descr, const std::vector<std::int64_t>& forma) {
    const std::string cabecera = cabecera_npy(descr, forma);
    std::fwrite(cabecera.data(), 1, cabecera.size(), f);
}

}  // namespace

void empezar_binaria(SalidaBinaria* s) {
    s->escritos = 0;
    // The header states the final number of pairs before any is written: 6 for L = 4.
    if (s->matriz != nullptr) escribir_cabecera(s->matriz, dtype_matriz, {pares_de(s->L)});
    if (s->detalle != nullptr) escribir_cabecera(s->detalle, dtype_detalle, {pares_de(s->L)});
    if (s->vecinos != nullptr) {
        const std::size_t lugares = static_cast<std::size_t>(s->L) * static_cast<std::size_t>(s->K);
        s->indices.resize(lugares);
        s->distancias.resize(lugares);
        iniciar_vecinos(s->L, s->K, s->indices.data(), s->distancias.data());
    }
}

void anotar_binaria(SalidaBinaria* s, int i, int j, const ResultadoPar& par, const ResultadoPar& registro) {
    unsigned char r[bytes_detalle];
    // Only the writer's thread writes these files: the stream's lock would cost more than the copy.
    if (s->matriz != nullptr) {
        poner_f4(r, par.d);
        fwrite_unlocked(r, 1, bytes_matriz, s->matriz);
    }
    if (s->detalle != nullptr) {
        // The distance is this pair's own, while the rest may be an earlier pair's, kept in the
        // record when this one had no candidate. Only u is written one higher than it is held.
        poner_detalle(r, par.d, registro.u + 1, registro.v, registro.a, registro.b, registro.gamma);
        fwrite_unlocked(r, 1, bytes_detalle, s->detalle);
    }
    if (s->vecinos != nullptr) anotar_par_vecinos(s->K, s->indices.data(), s->distancias.data(), i, j, par.d);
    ++s->escritos;
}

void terminar_binaria(SalidaBinaria* s) {
    if (s->vecinos == nullptr) return;
    escribir_cabecera(s->vecinos, dtype_vecinos, {s->L, s->K});
    // Row after row, in pieces of a few thousand records.
    unsigned char pieza[bytes_vecino * 4096];
    std::size_t lleno = 0;
    for (std::size_t q = 0; q < s->indices.size(); ++q) {
        poner_i4(pieza + lleno, s->indices[q]);
        poner_f4(pieza + lleno + 4, s->distancias[q]);
        lleno += bytes_vecino;
        // The buffer holds a whole number of records, so it fills exactly; 5000 records go out as
        // 4096 and then 904.
        if (lleno == sizeof pieza || q + 1 == s->indices.size()) {
            std::fwrite(pieza, 1, lleno, s->vecinos);
            lleno = 0;
        }
    }
}

// The header's length comes from building it, so `forma` is the full shape even when `valores`
// counts only the pairs written so far.
std::uint64_t bytes_npy(const char* descr, const std::vector<std::int64_t>& forma, std::int64_t valores, int bytes) {
    return cabecera_npy(descr, forma).size() + static_cast<std::uint64_t>(valores) * static_cast<std::uint64_t>(bytes);
}

}  // namespace anillos
