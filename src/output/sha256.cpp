// SHA-256 (FIPS 180-4) of a stream of bytes, fed in pieces: what names a data file in the results.
#include "output/sha256.hpp"

#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace anillos {

namespace {

// Computes SHA-256 piece by piece, and wraps a stdio stream so that its bytes are hashed as they
// are read. A digest is started, fed any number of times and ended; between calls the state holds
// the chaining value, the byte count and fewer than 64 bytes waiting for a full block. The
// wrapper's callbacks feed the same state, which the caller ends after reading.
constexpr std::uint32_t k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for this
// type.
constexpr std::uint32_t rotar(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block into the chaining value.
void comprimir(std::uint32_t h[8], const unsigned char* p) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = (std::uint32_t{p[4 * t]} << 24) | (std::uint32_t{p[4 * t + 1]} << 16) |
               (std::uint32_t{p[4 * t + 2]} << 8) | std::uint32_t{p[4 * t + 3]};
    // Each further word mixes four earlier ones, so the words must be filled in rising order. Sums
    // wrap modulo 2^32, as the algorithm needs.
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = rotar(w[t - 15], 7) ^ rotar(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = rotar(w[t - 2], 17) ^ rotar(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t t1 = hh + (rotar(e, 6) ^ rotar(e, 11) ^ rotar(e, 25)) + ((e & f) ^ (~e & g)) + k[t] + w[t];
        const std::uint32_t t2 = (rotar(a, 2) ^ rotar(a, 13) ^ rotar(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Added to the old value, not put in its place, so the result depends on all blocks so far and
    // on their order.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

// Owned by the wrapping stream and freed by cerrar; `s` is only borrowed and must outlive that
// stream.
struct Lectura {
    std::FILE* archivo;
    Sha256* s;
};

ssize_t leer(void* cookie, char* destino, std::size_t n) {
    auto* l = static_cast<Lectura*>(cookie);
    errno = 0;
    const std::size_t leidos = std::fread(destino, 1, n, l->archivo);
    // Bytes read before an error are still handed out; the error is reported by a call that gets
    // none. Zero bytes without an error mean the end of the file.
    if (leidos == 0 && std::ferror(l->archivo)) {
        if (errno == 0) errno = EIO;
        return -1;
    }
    // Fed as the stream fills its buffer, which may run ahead of the caller; the digest is the
    // whole file's only once it is read to the end.
    anadir_sha256(l->s, destino, leidos);
    return static_cast<ssize_t>(leidos);
}

int cerrar(void* cookie) {
    auto* l = static_cast<Lectura*>(cookie);
    // Standard input stays open, so that no file created later can take descriptor 0.
    const int r = l->archivo == stdin ? 0 : std::fclose(l->archivo);
    delete l;
    return r;
}

}  // namespace

void iniciar_sha256(Sha256* s) {
    static constexpr std::uint32_t inicial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(s->h, inicial, sizeof inicial);
    s->bytes = 0;
    s->en_bloque = 0;
}

void anadir_sha256(Sha256* s, const void* datos, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(datos);
    s->bytes += n;
    if (s->en_bloque > 0) {
        // With 60 bytes waiting and 10 new ones, 4 complete the block, which is compressed, and
        // the other 6 start the next.
        const std::size_t cabe = 64 - s->en_bloque < n ? 64 - s->en_bloque : n;
        std::memcpy(s->bloque + s->en_bloque, p, cabe);
        s->en_bloque += cabe;
        p += cabe;
        n -= cabe;
        // The block is still short; going on would copy over its start and lose the count.
        if (s->en_bloque < 64) return;
        comprimir(s->h, s->bloque);
        s->en_bloque = 0;
    }
    for (; n >= 64; p += 64, n -= 64) comprimir(s->h, p);
    std::memcpy(s->bloque, p, n);
    s->en_bloque = n;
}

std::string terminar_sha256(Sha256* s) {
    // The padding: one bit, zeros to 56 bytes of the last block, the length in bits.
    const std::uint64_t bits = s->bytes * 8;
    unsigned char relleno[72] = {0x80};
    // Counts the 0x80 byte too. With 3 bytes waiting it is 53, and 3 + 53 + 8 fills one block;
    // with 60 it is 60, and the total is two blocks. The largest case, 56 waiting, takes 64 + 8,
    // the size of relleno.
    const std::size_t ceros = (s->en_bloque < 56 ? 56 : 120) - s->en_bloque;
    for (int b = 0; b < 8; ++b) relleno[ceros + b] = static_cast<unsigned char>(bits >> (56 - 8 * b));
    anadir_sha256(s, relleno, ceros + 8);
    static constexpr char hex[] = "0123456789abcdef";
    std::string texto(64, '0');
    for (int q = 0; q < 32; ++q) {
        // Bytes leave each word from the high end: q = 5 takes h[1] shifted right by 16.
        const unsigned byte = (s->h[q / 4] >> (24 - 8 * (q % 4))) & 0xffu;
        texto[2 * static_cast<std::size_t>(q)] = hex[byte >> 4];
        texto[2 * static_cast<std::size_t>(q) + 1] = hex[byte & 0xfu];
    }
    return texto;
}

std::FILE* leer_con_sha256(std::FILE* archivo, Sha256* s) {
    iniciar_sha256(s);
    auto* l = new Lectura{archivo, s};
    const cookie_io_functions_t funciones = {leer, nullptr, nullptr, cerrar};
    std::FILE* f = fopencookie(l, "r", funciones);
    // cerrar will not run without a stream, so the record is freed here.
    if (f == nullptr) delete l;
    return f;
}

}  // namespace anillos
