// NumPy's file format, version 1.0: the header of an array.
#include "output/npy.hpp"

namespace anillos {

std::string cabecera_npy(const char* descr, const std::vector<std::int64_t>& forma) {
    // The shape as Python writes a tuple: "(P,)" or "(L, K)".
    std::string tupla = "(";
    for (std::size_t q = 0; q < forma.size(); ++q) tupla += (q > 0 ? ", " : "") + std::to_string(forma[q]);
    tupla += forma.size() == 1 ? ",)" : ")";
    std::string dict = std::string("{'descr': ") + descr + ", 'fortran_order': False, 'shape': " + tupla + ", }";
    const std::size_t prefijo = 10;  // magic, version and the two bytes of the length
    const std::size_t total = (prefijo + dict.size() + 1 + 63) / 64 * 64;
    dict.append(total - prefijo - dict.size() - 1, ' ');
    dict += '\n';
    const std::size_t largo = dict.size();
    std::string cabecera = "\x93NUMPY";
    cabecera += '\x01';
    cabecera += '\x00';
    cabecera += static_cast<char>(largo & 0xff);
    cabecera += static_cast<char>(largo >> 8);
    return cabecera + dict;
}

}  // namespace anillos
