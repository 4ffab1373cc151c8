// The description of a run's binary results (BASE.json).
#include "output/json_resultados.hpp"

#include <cstdio>
#include <cstring>

#include "anillos_version.hpp"

namespace anillos {

namespace {

// The length of the UTF-8 sequence that starts at p (at most `resto` bytes), or 0 when the
// bytes there are not one: a stray continuation byte, an overlong form, a surrogate, a code
// beyond U+10FFFF or a sequence cut short.
std::size_t largo_utf8(const unsigned char* p, std::size_t resto) {
    // The first byte is read before `resto` is looked at, so the caller must pass at least one
    // byte. Leads 0xc0 and 0xc1 could only begin overlong forms, and those from 0xf5 up would pass
    // U+10FFFF, so both groups fall through to 0.
    const unsigned c = p[0];
    std::size_t n = 0;
    unsigned minimo = 0, codigo = 0;
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2, minimo = 0x80, codigo = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3, minimo = 0x800, codigo = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4, minimo = 0x10000, codigo = c & 0x07;
    } else {
        return 0;
    }
    // This has to come before the loop, which would otherwise read past the end of the text.
    if (n > resto) return 0;
    for (std::size_t q = 1; q < n; ++q) {
        if ((p[q] & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: for 0xc3 0xb1 the code starts as 3 and becomes (3
        // << 6) | 0x31 = 0xf1.
        codigo = (codigo << 6) | (p[q] & 0x3f);
    }
    // The lead byte alone does not rule these out: 0xe0 0x80 0x80 gives 0, below the minimum of
    // 0x800, and 0xed 0xa0 0x80 gives the surrogate 0xd800.
    if (codigo < minimo || codigo > 0x10ffff || (codigo >= 0xd800 && codigo <= 0xdfff)) return 0;
    return n;
}

std::string forma_json(const std::vector<std::int64_t>& forma) {
    std::string t = "[";
    for (std::size_t q = 0; q < forma.size(); ++q) t += (q > 0 ? ", " : "") + std::to_string(forma[q]);
    return t + "]";
}

std::string cadena(const std::string& s) { return cadena_json(s.data(), s.size()); }

}  // namespace

std::string cadena_json(const char* texto, std::size_t largo) {
    const auto* p = reinterpret_cast<const unsigned char*>(texto);
    std::string t = "\"";
    for (std::size_t q = 0; q < largo;) {
        const unsigned c = p[q];
        if (c == '"' || c == '\\') {
            t += '\\';
            t += static_cast<char>(c);
        } else if (c == '\n') {
            t += "\\n";
        } else if (c == '\t') {
            t += "\\t";
        } else if (c == '\r') {
            t += "\\r";
        } else if (c < 0x20) {
            // Six characters and the closing zero fit in the eight bytes.
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            t += u;
        } else if (c < 0x80) {
            t += static_cast<char>(c);
        } else if (const std::size_t n = largo_utf8(p + q, largo - q); n > 0) {
            // A valid sequence is copied whole, and `continue` skips the single step at the loop's
            // end because `q` has already moved past it.
            t.append(texto + q, n);
            q += n;
            continue;
        } else {
            // A Latin-1 byte: U+0080 to U+00FF in two bytes.
            t += static_cast<char>(0xc0 | (c >> 6));
            // For 0xf1 the two bytes are 0xc3 and 0xb1. Only this one byte is converted; the next
            // one is tried again as the start of a UTF-8 sequence.
            t += static_cast<char>(0x80 | (c & 0x3f));
        }
        ++q;
    }
    return t + "\"";
}

std::string texto_json(const DescripcionResultados& d) {
    // L is widened before the product, which would overflow a 32-bit int from about 46,000 rings
    // on.
    const std::int64_t L = d.L, P = L * (L - 1) / 2;
    std::string t =
        "{\"program\": \"anillos\", \"version\": \"" ANILLOS_VERSION "\", \"n_atoms\": " + std::to_string(d.N) +
        ", \"starts\": [";
    for (std::size_t q = 0; q < d.S.size(); ++q) t += (q > 0 ? ", " : "") + std::to_string(d.S[q]);
    t += "],\n \"n_rings\": " + std::to_string(L) + ", \"n_pairs\": " + std::to_string(P) + ",\n \"names\": [";
    for (std::int64_t k = 0; k < L; ++k) {
        const char* ranura = d.nombres + k * d.largo_ranura;
        const void* fin = std::memchr(ranura, ';', static_cast<std::size_t>(d.largo_ranura));
        // A slot without ';' gives an empty name, so the list still has L entries and positions
        // keep matching ring numbers.
        const std::size_t n = fin != nullptr ? static_cast<std::size_t>(static_cast<const char*>(fin) - ranura) : 0;
        // A new line starts before names 8, 16 and so on.
        t += (k > 0 ? (k % 8 == 0 ? ",\n  " : ", ") : "") + cadena_json(ranura, n);
    }
    t += "],\n \"data_file\": " + cadena(d.datos) + ", \"data_sha256\": \"" + d.sha256 + "\",\n";
    // With L = 4 the pair (1, 3) has k = 4 - 1 + 1 = 4, the fifth entry after (0,1), (0,2), (0,3)
    // and (1,2).
    t += " \"pair_order\": \"k = L*i - i*(i+1)/2 + (j - i - 1), 0 <= i < j < L\",\n";
    t += " \"units\": \"mean bond length\",\n \"files\": {";
    // The dtypes as NumPy's dtype() takes them from a list.
    const std::string detalle_dtype =
        "[[\"distance\", \"<f4\"], [\"s\", \"u1\"], [\"v\", \"u1\"], [\"a\", \"u1\"], [\"b\", \"u1\"], "
        "[\"gamma\", \"<f4\"]]";
    // Eight bytes per neighbour, against twelve per pair in the detail records above.
    const std::string vecinos_dtype = "[[\"index\", \"<i4\"], [\"distance\", \"<f4\"]]";
    bool primero = true;
    // `resto` is pasted in as raw JSON and must bring its own leading comma. The separator depends
    // on whether an entry has been written, not on its place in the calls, so leaving out the
    // matrix does not leave a stray comma.
    auto archivo = [&](const char* clave, const std::string& nombre, const std::string& resto) {
        if (nombre.empty()) return;
        t += std::string(primero ? "\n  " : ",\n  ") + "\"" + clave + "\": {\"path\": " + cadena(nombre) + resto + "}";
        primero = false;
    };
    archivo("matrix", d.matriz, ", \"dtype\": \"<f4\", \"shape\": " + forma_json({P}));
    archivo("detail", d.detalle, ", \"dtype\": " + detalle_dtype + ", \"shape\": " + forma_json({P}));
    archivo(
        "neighbors", d.vecinos,
        ", \"dtype\": " + vecinos_dtype + ", \"shape\": " + forma_json({L, d.K}) + ", \"k\": " + std::to_string(d.K));
    // The text files have no dtype or shape, so their entries hold the path alone.
    archivo("list", d.lista, "");
    archivo("report", d.informe, "");
    // Closes "files" and then the whole object; with no file written, "files" is an empty object.
    return t + "}}\n";
}

}  // namespace anillos
