// Fuzz target for the data file reader: any bytes, any ring size and capacity, and the reader
// must neither crash nor hang, touch memory outside its blocks, nor accept a malformed file.
//
// Input layout: byte 0 gives N = 3 + byte0 % 8, byte 1 gives max = 1 + byte1 % 16, the rest is
// the data file. Besides the sanitizers, every run checks:
//  - a file that is read has 1 to max records, each name slot holds its ';' and each
//    normalised ring is finite with a mean bond length of 1;
//  - a file that is refused names a reason and a record between 0 and max + 1;
//  - the reader's verdict agrees with an independent recogniser of the record grammar below
//    (same records, same names), so a malformed file is never read silently, and a well
//    formed one is refused only for what its numbers mean: a cell that cannot exist, a ring
//    too small for its cell, a degenerate ring, or bonds too long or too short for single
//    precision;
//  - the verdicts on the cell and on the ring's size in its cell agree with independent
//    checks in double precision, from the exact cosines, wherever these are clear: a cell
//    clearly flat or a ring clearly lost in its cell is never read, a clearly sound one is
//    never refused for it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/fractian2cartesian.hpp"
#include "input/registros.hpp"
#include "state/estado.hpp"

using namespace anillos;

namespace {

[[noreturn]] void fallo() { __builtin_trap(); }

// ---------------------------------------------------------------------------------------------
// The recogniser. A record is
//   name ';'  c1 S c2 S c3 S c4 S c5 S c6  G  x1 S y1 S z1 S ... S zN  blanks
// where the name is up to 211 bytes other than ';' and the line break (the first record starts
// at byte 0, or after a UTF-8 byte-order mark, later ones after the blanks that end the
// previous record), S is optional blanks, one byte that is
// neither blank nor a sign, digit or '.', and optional blanks; G, the separator after gamma,
// is one byte that is not a sign, digit or '.', blanks before it included, or blanks alone
// when a number follows them. A number is [+-]? (digits ['.' digits*] | '.' digits)
// ([eE] [+-]? digits)? and must not be glued to a letter, '.' or '_'.

bool blanco(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool cifra(unsigned char c) { return c >= '0' && c <= '9'; }
bool de_numero(unsigned char c) { return cifra(c) || c == '+' || c == '-' || c == '.'; }
bool pegado(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_';
}

enum class Veredicto { bueno, malformado, fuera_de_limites };

struct Reconocido {
    Veredicto veredicto = Veredicto::bueno;
    int registro = 0;  // the record, from 1, at which the verdict was reached; 0 for an empty file
    std::vector<std::string> nombres;
    std::vector<std::vector<float>> celdas;
    std::vector<std::vector<float>> coordenadas;
};

class Reconocedor {
public:
    Reconocedor(const unsigned char* d, std::size_t n, int atomos, int capacidad)
        : d_(d), n_(n), atomos_(atomos), capacidad_(capacidad) {}

    Reconocido reconocer() {
        Reconocido r;
        if (n_ >= 3 && d_[0] == 0xEF && d_[1] == 0xBB && d_[2] == 0xBF) pos_ = 3;  // a byte-order mark
        std::size_t p = pos_;
        while (p < n_ && blanco(d_[p])) ++p;
        if (p == n_) return malo(r);
        while (pos_ < n_ && (d_[pos_] == '\n' || d_[pos_] == '\r')) ++pos_;  // empty lines first
        while (pos_ < n_) {
            r.registro = static_cast<int>(r.nombres.size()) + 1;
            if (static_cast<int>(r.nombres.size()) == capacidad_) {
                r.veredicto = Veredicto::fuera_de_limites;
                return r;
            }
            const void* fin = std::memchr(d_ + pos_, ';', n_ - pos_);
            // A name ends on its own line; what comes after 211 bytes is the length's fault.
            const std::size_t hasta = fin == nullptr ? n_ - pos_ : static_cast<const unsigned char*>(fin) - (d_ + pos_);
            if (std::memchr(d_ + pos_, '\n', std::min(hasta, std::size_t{212})) != nullptr) return malo(r);
            if (fin == nullptr) return malo(r);
            const std::size_t largo = static_cast<const unsigned char*>(fin) - (d_ + pos_);
            if (largo > 211) {
                r.veredicto = Veredicto::fuera_de_limites;
                return r;
            }
            r.nombres.emplace_back(reinterpret_cast<const char*>(d_ + pos_), largo);
            pos_ += largo + 1;

            std::vector<float> celda(6);
            for (int q = 0; q < 6; ++q) {
                if (q > 0 && !separador()) return malo(r);
                if (!numero(&celda[static_cast<std::size_t>(q)])) return malo(r);
            }
            if (pos_ == n_ || de_numero(d_[pos_])) return malo(r);
            if (blanco(d_[pos_])) {
                blancos();
                if (pos_ < n_ && !de_numero(d_[pos_])) ++pos_;
            } else {
                ++pos_;
            }
            std::vector<float> coordenadas(3 * static_cast<std::size_t>(atomos_));
            for (std::size_t t = 0; t < coordenadas.size(); ++t) {
                if (t > 0 && !separador()) return malo(r);
                if (!numero(&coordenadas[t])) return malo(r);
                if (std::isinf(coordenadas[t])) r.veredicto = Veredicto::fuera_de_limites;
            }
            for (float v : celda)
                if (std::isinf(v)) r.veredicto = Veredicto::fuera_de_limites;
            if (r.veredicto != Veredicto::bueno) return r;
            blancos();
            r.celdas.push_back(celda);
            r.coordenadas.push_back(coordenadas);
        }
        return r;
    }

private:
    const unsigned char* d_;
    std::size_t n_;
    int atomos_;
    int capacidad_;
    std::size_t pos_ = 0;

    static Reconocido malo(Reconocido& r) {
        r.veredicto = Veredicto::malformado;
        return r;
    }
    void blancos() {
        while (pos_ < n_ && blanco(d_[pos_])) ++pos_;
    }
    std::size_t cifras_desde(std::size_t p) const {
        std::size_t q = p;
        while (q < n_ && cifra(d_[q])) ++q;
        return q - p;
    }
    bool separador() {
        blancos();
        if (pos_ == n_ || de_numero(d_[pos_])) return false;
        ++pos_;
        return true;
    }
    bool numero(float* valor) {
        blancos();
        std::size_t p = pos_;
        if (p < n_ && (d_[p] == '+' || d_[p] == '-')) ++p;
        const std::size_t enteras = cifras_desde(p);
        p += enteras;
        std::size_t decimales = 0;
        if (p < n_ && d_[p] == '.') {
            decimales = cifras_desde(p + 1);
            p += 1 + decimales;
        }
        if (enteras + decimales == 0) return false;
        if (p < n_ && (d_[p] == 'e' || d_[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < n_ && (d_[q] == '+' || d_[q] == '-')) ++q;
            const std::size_t exponente = cifras_desde(q);
            if (exponente == 0) return false;
            p = q + exponente;
        }
        if (p < n_ && pegado(d_[p])) return false;
        const std::string texto(reinterpret_cast<const char*>(d_ + pos_), p - pos_);
        *valor = std::strtof(texto.c_str(), nullptr);
        pos_ = p;
        return true;
    }
};

// ---------------------------------------------------------------------------------------------

// Mean bond length of a normalised ring, closing bond included, in double precision.
double enlace_medio(const float* anillo, int atomos) {
    double perimetro = 0.0;
    for (int a = 0; a < atomos; ++a) {
        const int b = (a + 1) % atomos;
        double s = 0.0;
        for (int q = 0; q < 3; ++q) {
            const double dif = static_cast<double>(anillo[3 * a + q]) - anillo[3 * b + q];
            s += dif * dif;
        }
        perimetro += std::sqrt(s);
    }
    return perimetro / atomos;
}

enum class Juicio { si, no, dudoso };

const double pi_exacto = 3.14159265358979323846;

// Whether a cell cannot exist, by the reader's rules but computed apart: an edge not positive
// or not finite, an angle not strictly between 0 and 180 degrees, or a radicand of the volume
// factor (here in double from the exact cosines) below 1024 times the error that the
// program's single-precision cosines, taken with its short pi, may leave in it. Within a
// factor of 4 of that bound the answer is left open.
Juicio celda_imposible(const std::vector<float>& celda) {
    for (int q = 0; q < 3; ++q)
        if (!(celda[q] > 0.0f) || std::isinf(celda[q])) return Juicio::si;
    for (int q = 3; q < 6; ++q)
        if (!(celda[q] > 0.0f && celda[q] < 180.0f)) return Juicio::si;
    const double acorte = (pi_exacto - static_cast<double>(pi)) / pi_exacto;
    double c[3], d[3];
    for (int q = 0; q < 3; ++q) {
        const double angulo = celda[3 + q] * (pi_exacto / 180.0);
        c[q] = std::cos(angulo);
        d[q] = std::ldexp(std::fabs(c[q]), -24) + acorte * angulo * std::fabs(std::sin(angulo));
    }
    const double radicando = 1.0 - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] + 2.0 * c[0] * c[1] * c[2];
    const double gradiente[3] = {2 * (c[1] * c[2] - c[0]), 2 * (c[0] * c[2] - c[1]), 2 * (c[0] * c[1] - c[2])};
    double error = std::ldexp(1.0, -49) + 9 * std::pow(std::fmax(d[0], std::fmax(d[1], d[2])), 2);
    for (int q = 0; q < 3; ++q) error += std::fabs(gradiente[q]) * d[q];
    if (radicando > 4096 * error) return Juicio::no;
    if (radicando < 256 * error) return Juicio::si;
    return Juicio::dudoso;
}

// The orthogonalisation matrix of a cell (a along x, b in the xy plane), in double with the
// exact cosines. The cell must pass the checks above, short of the volume.
void matriz(const std::vector<float>& celda, double m[3][3]) {
    const double grado = pi_exacto / 180.0;
    const double a = celda[0], b = celda[1], c = celda[2];
    const double ca = std::cos(celda[3] * grado), cb = std::cos(celda[4] * grado);
    const double cg = std::cos(celda[5] * grado), sg = std::sin(celda[5] * grado);
    const double v = std::sqrt(std::fabs(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg));
    const double filas[3][3] = {{a, b * cg, c * cb}, {0, b * sg, c * (ca - cb * cg) / sg}, {0, 0, c * v / sg}};
    std::memcpy(m, filas, sizeof filas);
}

// Bond i of a ring, from atom i to the next, in double: the difference of the fractional
// coordinates times the cell matrix.
double enlace(const double m[3][3], const std::vector<float>& f, int atomos, int i) {
    const int j = (i + 1) % atomos;
    double cuadrado = 0.0;
    for (int q = 0; q < 3; ++q) {
        double d = 0.0;
        for (int e = 0; e < 3; ++e) d += m[q][e] * (static_cast<double>(f[3 * i + e]) - f[3 * j + e]);
        cuadrado += d * d;
    }
    return std::sqrt(cuadrado);
}

// Longest bond of a ring: only its order of magnitude matters.
double enlace_mas_largo(const std::vector<float>& celda, const std::vector<float>& f, int atomos) {
    double m[3][3];
    matriz(celda, m);
    double largo = 0.0;
    for (int i = 0; i < atomos; ++i) largo = std::fmax(largo, enlace(m, f, atomos, i));
    return largo;
}

// Whether single precision cannot keep the ring's atoms apart in its cell: its mean bond
// length against 2^10 rounding units (2^-24 times the largest sum of the sizes of the terms
// of a Cartesian coordinate); open within a factor of 4, and "no" for atoms that coincide
// in the data.
Juicio anillo_perdido(const std::vector<float>& celda, const std::vector<float>& f, int atomos) {
    double m[3][3];
    matriz(celda, m);
    double mayor = 0.0, perimetro = 0.0;
    for (int i = 0; i < atomos; ++i) {
        for (int q = 0; q < 3; ++q) {
            double terminos = 0.0;
            for (int e = 0; e < 3; ++e) terminos += std::fabs(m[q][e] * f[3 * i + e]);
            mayor = std::fmax(mayor, terminos);
        }
        perimetro += enlace(m, f, atomos, i);
    }
    const double medio = perimetro / atomos;
    if (medio == 0.0) return Juicio::no;
    const double unidades = medio / std::ldexp(mayor, -24);
    if (unidades < 256) return Juicio::si;
    if (unidades > 4096) return Juicio::no;
    return Juicio::dudoso;
}

// A record that the reader stored: neither its cell nor its ring may be clearly unsound.
void comprobar_leido(const std::vector<float>& celda, const std::vector<float>& f, int atomos) {
    const Juicio celda_mala = celda_imposible(celda);
    if (celda_mala == Juicio::si) fallo();
    if (celda_mala == Juicio::no && anillo_perdido(celda, f, atomos) == Juicio::si) fallo();
}

bool empieza(const std::string& texto, const char* prefijo) { return texto.rfind(prefijo, 0) == 0; }

// A well-formed record that the reader refused for `motivo`: the reason must be the first that
// applies, by the reader's own cell check and by the independent ones where they are clear.
void comprobar_rechazo(const std::vector<float>& celda, const std::vector<float>& f, int atomos,
                       const std::string& motivo) {
    const bool celda_mala = defecto_celda(celda.data()) != nullptr;
    const bool motivo_celda = empieza(motivo, "la celda no puede existir");
    const bool motivo_pequeno = empieza(motivo, "el anillo es demasiado pequeño para su celda");
    const bool motivo_normalizar = empieza(motivo, "el anillo no se puede normalizar");
    const bool motivo_anillo = motivo_pequeno || motivo_normalizar || empieza(motivo, "anillo degenerado");
    if (celda_mala != motivo_celda) fallo();
    const Juicio independiente = celda_imposible(celda);
    if ((independiente == Juicio::si && !celda_mala) || (independiente == Juicio::no && celda_mala)) fallo();
    if (celda_mala) return;
    if (!motivo_anillo) fallo();
    if (independiente == Juicio::no) {
        const Juicio perdido = anillo_perdido(celda, f, atomos);
        if (motivo_pequeno && perdido == Juicio::no) fallo();
        if (!motivo_pequeno && perdido == Juicio::si) fallo();
    }
    // Normalisation fails in single precision only when the squares of the bonds overflow
    // or become subnormal; far from those sizes a ring must be read.
    if (motivo_normalizar) {
        const double largo = enlace_mas_largo(celda, f, atomos);
        if (largo >= 1e-17 && largo <= 1e18) fallo();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* entrada, std::size_t tamano) {
    if (tamano < 2) return 0;
    const int atomos = 3 + entrada[0] % 8;
    const int capacidad = 1 + entrada[1] % 16;
    // The file is the tail of libFuzzer's own buffer, which ends exactly at its last byte.
    const char* datos = reinterpret_cast<const char*>(entrada + 2);
    const std::size_t longitud = tamano - 2;

    const GuardaEstado guarda;
    const int inicio = 1;
    preparar_estado(atomos, capacidad, &inicio, 1, 1);
    // Stale bytes must not pass for a name's ';' or for a stored ring.
    std::memset(nombres, 'x', static_cast<std::size_t>(max) * static_cast<std::size_t>(long_max_nombre));
    for (std::size_t e = 0; e < static_cast<std::size_t>(max) * 3 * static_cast<std::size_t>(N); ++e)
        If[e] = std::nanf("");

    ErrorDatos error;
    const bool bien = leer_registros(datos, longitud, &error);
    const Reconocido esperado = Reconocedor(entrada + 2, longitud, N, max).reconocer();

    if (leidas < 0 || leidas > max) fallo();

    // Read again as an open file, in pieces: the same verdict, the same names and rings.
    const std::size_t bytes_nombres = static_cast<std::size_t>(max) * static_cast<std::size_t>(long_max_nombre);
    const std::size_t floats_If = static_cast<std::size_t>(max) * 3 * static_cast<std::size_t>(N);
    const std::vector<char> nombres_memoria(nombres, nombres + bytes_nombres);
    const std::vector<float> If_memoria(If, If + floats_If);
    const int leidas_memoria = leidas;
    if (std::FILE* f = fmemopen(const_cast<char*>(datos), longitud, "r")) {
        ErrorDatos error_archivo;
        const bool bien_archivo = leer_registros(f, &error_archivo);
        std::fclose(f);
        if (bien_archivo != bien || leidas != leidas_memoria) fallo();
        if (!bien && (error_archivo.registro != error.registro || error_archivo.linea != error.linea ||
                      error_archivo.motivo != error.motivo || error_archivo.nombre != error.nombre))
            fallo();
        if (std::memcmp(nombres, nombres_memoria.data(), bytes_nombres) != 0) fallo();
        if (std::memcmp(If, If_memoria.data(), floats_If * sizeof(float)) != 0) fallo();
    }

    if (bien) {
        if (leidas < 1) fallo();
        if (esperado.veredicto != Veredicto::bueno) fallo();  // a malformed file read silently
        if (static_cast<int>(esperado.nombres.size()) != leidas) fallo();
        for (int k = 0; k < leidas; ++k) {
            const char* ranura = ranura_nombre(k);
            const void* fin = std::memchr(ranura, ';', 212);
            if (fin == nullptr) fallo();
            const std::string nombre(ranura, static_cast<const char*>(fin));
            if (nombre != esperado.nombres[static_cast<std::size_t>(k)]) fallo();
            const float* anillo = ranura_molecula(k);
            for (int e = 0; e < 3 * N; ++e)
                if (!std::isfinite(anillo[e])) fallo();
            if (!(std::fabs(enlace_medio(anillo, N) - 1.0) <= 1e-4)) fallo();  // not normalised
            comprobar_leido(esperado.celdas[static_cast<std::size_t>(k)], esperado.coordenadas[static_cast<std::size_t>(k)], N);
        }
    } else {
        if (error.motivo.empty()) fallo();
        if (error.registro < 0 || error.registro > max + 1) fallo();
        if (error.linea < 1) fallo();
        const bool semantico = empieza(error.motivo, "la celda no puede existir") ||
                               empieza(error.motivo, "el anillo es demasiado pequeño para su celda") ||
                               empieza(error.motivo, "anillo degenerado") ||
                               empieza(error.motivo, "el anillo no se puede normalizar");
        if (esperado.veredicto == Veredicto::bueno) {
            // A well-formed file within the limits may only be refused for what its numbers mean.
            const std::size_t k = static_cast<std::size_t>(error.registro) - 1;
            if (error.registro < 1 || k >= esperado.celdas.size()) fallo();
            comprobar_rechazo(esperado.celdas[k], esperado.coordenadas[k], N, error.motivo);
        } else {
            // Every record before the broken one is well formed: the reader may stop at one of
            // them only for what its numbers mean, and at the broken one only for its text.
            if (error.registro > esperado.registro) fallo();
            // A wrong N said as such may name the record before the broken one: the record
            // whose line runs on with more numbers than N asks for.
            const bool desajuste = empieza(error.motivo, "el registro ") &&
                                   error.motivo.find("; con N = ") != std::string::npos;
            if (desajuste) {
                if (error.registro != esperado.registro && error.registro != esperado.registro - 1) fallo();
            } else if ((error.registro < esperado.registro) != semantico) {
                fallo();
            }
            if (semantico) {
                const std::size_t k = static_cast<std::size_t>(error.registro) - 1;
                if (error.registro < 1 || k >= esperado.celdas.size()) fallo();
                comprobar_rechazo(esperado.celdas[k], esperado.coordenadas[k], N, error.motivo);
            }
        }
        // The records before the refused one were stored.
        for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(error.registro) && k < esperado.celdas.size(); ++k)
            comprobar_leido(esperado.celdas[k], esperado.coordenadas[k], N);
    }

    return 0;
}
