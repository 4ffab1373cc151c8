// SHA-256 (FIPS 180-4) of a stream of bytes, fed in pieces: what names a data file in the results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace anillos {

struct Sha256 {
    std::uint32_t h[8];
    std::uint64_t bytes = 0;  // fed so far
    unsigned char bloque[64];
    std::size_t en_bloque = 0;
};

// A digest at its start.
void iniciar_sha256(Sha256* s);

// Feeds `n` bytes.
void anadir_sha256(Sha256* s, const void* datos, std::size_t n);

// Ends the stream: the 32-byte digest as 64 lower-case hex digits. `s` must be started
// again before it is fed more.
std::string terminar_sha256(Sha256* s);

// A stream that reads `archivo` and feeds every byte it hands out to `s` (started here), so
// that the digest is that of the bytes actually read; closing it closes `archivo` (standard
// input excepted). Null, with
// `archivo` left open, when the stream cannot be made.
std::FILE* leer_con_sha256(std::FILE* archivo, Sha256* s);

}  // namespace anillos
