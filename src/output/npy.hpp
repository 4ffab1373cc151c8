// NumPy's file format, version 1.0: the header of an array and its values as little-endian bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace anillos {

// The dtypes of the binary results, as the header names them.
inline constexpr const char* dtype_matriz = "'<f4'";
inline constexpr const char* dtype_detalle =
    "[('distance', '<f4'), ('s', '|u1'), ('v', '|u1'), ('a', '|u1'), ('b', '|u1'), ('gamma', '<f4')]";
inline constexpr const char* dtype_vecinos = "[('index', '<i4'), ('distance', '<f4')]";

// Bytes per value of each file.
inline constexpr int bytes_matriz = 4;
inline constexpr int bytes_detalle = 12;
inline constexpr int bytes_vecino = 8;

// The whole header of a C-order array of dtype `descr` and shape `forma`: the magic string,
// the version, the length and the dictionary, padded with blanks to a multiple of 64 bytes
// and ended by a line end, so that the values that follow are aligned.
std::string cabecera_npy(const char* descr, const std::vector<std::int64_t>& forma);

// Little-endian stores of one value, whatever the machine's order.
inline void poner_u4(unsigned char* p, std::uint32_t x) {
    p[0] = static_cast<unsigned char>(x);
    p[1] = static_cast<unsigned char>(x >> 8);
    p[2] = static_cast<unsigned char>(x >> 16);
    p[3] = static_cast<unsigned char>(x >> 24);
}
inline void poner_f4(unsigned char* p, float x) { poner_u4(p, std::bit_cast<std::uint32_t>(x)); }
inline void poner_i4(unsigned char* p, std::int32_t x) { poner_u4(p, static_cast<std::uint32_t>(x)); }

// One record of the detail file: the distance, the start position counted from 1, the
// reversal, mirror and flip (0 or 1) and the angle, as the detail report prints them.
inline void poner_detalle(unsigned char* p, float d, int s, int v, int a, int b, float gamma) {
    poner_f4(p, d);
    p[4] = static_cast<unsigned char>(s);
    p[5] = static_cast<unsigned char>(v);
    p[6] = static_cast<unsigned char>(a);
    p[7] = static_cast<unsigned char>(b);
    poner_f4(p + 8, gamma);
}

}  // namespace anillos
