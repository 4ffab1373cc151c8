// The grammar of the data file, read from memory with the rules of the formatted conversions
// "%f %*c", "%f" and "%*c %f ": a name up to ';', six cell parameters, 3*N coordinates.
#include "input/registros.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/cartesian2intrinsic.hpp"
#include "geometry/centro_geometrico.hpp"
#include "geometry/escalar_molecula.hpp"
#include "geometry/fractian2cartesian.hpp"
#include "state/estado.hpp"

namespace {

const char* const parametros_celda[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
const char* const ejes[3] = {"x", "y", "z"};

bool es_blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool es_cifra(char c) { return c >= '0' && c <= '9'; }
bool es_letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Characters that can begin or continue a number cannot separate two numbers.
bool forma_numero(char c) { return es_cifra(c) || c == '+' || c == '-' || c == '.'; }

// Mean bond length of a stored ring, closing bond included, in double precision. A ring that
// was normalised gives 1 to about the seventh digit. One whose bonds are so long that their
// squares overflow single precision gives 0: every coordinate was divided by an infinite mean
// bond length. One whose bonds are so short that their squares are subnormal gives a value
// visibly off 1, its mean bond length having been taken from squares with few digits left.
double enlace_medio(const float* anillo) {
    double perimetro = 0.0;
    for (int a = 0; a < N; ++a) {
        const int b = a + 1 < N ? a + 1 : 0;
        double cuadrado = 0.0;
        for (int q = 0; q < 3; ++q) {
            const double d = static_cast<double>(anillo[3 * a + q]) - static_cast<double>(anillo[3 * b + q]);
            cuadrado += d * d;
        }
        perimetro += std::sqrt(cuadrado);
    }
    return perimetro / N;
}

// The n-th number of a record, for messages: 0 to 5 the cell parameters, then x, y, z of
// each atom. Built only when something is wrong.
std::string campo(int n) {
    if (n < 6) return std::string("el parametro de celda ") + parametros_celda[n];
    return "la coordenada " + std::string(ejes[(n - 6) % 3]) + " del atomo " + std::to_string((n - 6) / 3 + 1);
}

std::string mostrar(char c) {
    if (c == '\n') return "un salto de linea";
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
        char b[32];
        std::snprintf(b, sizeof b, "el byte 0x%02X", static_cast<unsigned char>(c));
        return b;
    }
    return std::string("'") + c + "'";
}

class Lector {
public:
    Lector(const char* datos, std::size_t longitud, ErrorDatos* error)
        : datos_(datos), fin_(longitud), error_(error) {}

    bool leer_todo();

private:
    const char* datos_;
    std::size_t fin_;
    std::size_t pos_ = 0;
    ErrorDatos* error_;
    int registro_ = 0;
    std::string nombre_;
    bool nombre_leido_ = false;

    bool al_final() const { return pos_ >= fin_; }
    void saltar_blancos() {
        while (pos_ < fin_ && es_blanco(datos_[pos_])) ++pos_;
    }
    bool fallar(const std::string& motivo, std::size_t donde);
    bool fallar(const std::string& motivo) { return fallar(motivo, pos_); }
    bool leer_nombre(int k);
    bool leer_numero(float* valor, int n);
    bool leer_separador(int anterior);
    bool leer_registro(int k);
};

bool Lector::fallar(const std::string& motivo, std::size_t donde) {
    error_->registro = registro_;
    error_->linea = 1;
    for (std::size_t p = 0; p < donde && p < fin_; ++p)
        if (datos_[p] == '\n') ++error_->linea;
    error_->nombre = nombre_leido_ ? nombre_ : std::string();
    error_->motivo = motivo;
    return false;
}

// The name: every byte up to the first ';', which is stored with it; no terminating zero.
bool Lector::leer_nombre(int k) {
    char* ranura = ranura_nombre(k);
    const std::size_t inicio = pos_;
    for (int p = 0;; ++p) {
        if (al_final())
            return fallar(registro_ == 1 ? "el nombre de la molecula no termina en ';' antes del final del archivo"
                                         : "texto sobrante al final del archivo o nombre sin ';': el archivo termina "
                                           "antes del ';' que cierra el nombre",
                          inicio);
        if (p == long_max_nombre - 1 && datos_[pos_] != ';')
            return fallar("el nombre tiene 212 caracteres o mas; caben 211 como maximo", inicio);
        ranura[p] = datos_[pos_++];
        if (ranura[p] == ';') {
            nombre_.assign(ranura, static_cast<std::size_t>(p));
            nombre_leido_ = true;
            return true;
        }
    }
}

// A number in the form "%f" reads: optional sign, digits with an optional '.', optional
// exponent. White space before it is skipped. Stored in single precision, correctly rounded.
bool Lector::leer_numero(float* valor, int n) {
    saltar_blancos();
    if (al_final()) return fallar("registro incompleto: el archivo termina donde se esperaba " + campo(n));
    const std::size_t inicio = pos_;
    std::size_t p = pos_;
    if (datos_[p] == '+' || datos_[p] == '-') ++p;
    std::size_t cifras = 0;
    while (p < fin_ && es_cifra(datos_[p])) ++p, ++cifras;
    if (p < fin_ && datos_[p] == '.') {
        ++p;
        while (p < fin_ && es_cifra(datos_[p])) ++p, ++cifras;
    }
    if (cifras == 0)
        return fallar("se esperaba " + campo(n) + " y se encontro " + mostrar(datos_[inicio]) + " (registro incompleto o "
                      "numero no valido)");
    if (p < fin_ && (datos_[p] == 'e' || datos_[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < fin_ && (datos_[q] == '+' || datos_[q] == '-')) ++q;
        if (q >= fin_ || !es_cifra(datos_[q]))
            return fallar("numero mal formado en " + campo(n) + ": al exponente le faltan las cifras", inicio);
        while (q < fin_ && es_cifra(datos_[q])) ++q;
        p = q;
    }
    if (p < fin_ && (es_letra(datos_[p]) || datos_[p] == '.' || datos_[p] == '_'))
        return fallar("numero mal formado en " + campo(n) + ": " + std::string(datos_ + inicio, p - inicio) +
                          " va seguido de " + mostrar(datos_[p]),
                      inicio);
    const std::string texto(datos_ + inicio, p - inicio);
    errno = 0;
    *valor = std::strtof(texto.c_str(), nullptr);
    if (std::isinf(*valor))
        return fallar("el numero " + texto + " (" + campo(n) + ") no cabe en precision simple", inicio);
    pos_ = p;
    return true;
}

// One separator between two numbers: white space around it, one character that is not
// white space and cannot be part of a number.
bool Lector::leer_separador(int anterior) {
    saltar_blancos();
    if (al_final()) return fallar("registro incompleto: el archivo termina despues de " + campo(anterior));
    const char c = datos_[pos_];
    if (forma_numero(c))
        return fallar("falta el separador despues de " + campo(anterior) + " (se encontro " + mostrar(c) + ")");
    ++pos_;
    return true;
}

bool Lector::leer_registro(int k) {
    nombre_leido_ = false;
    if (!leer_nombre(k)) return false;

    float celda[6];
    for (int q = 0; q < 6; ++q) {
        if (!leer_numero(&celda[q], q)) return false;
        if (q < 5 && !leer_separador(q)) return false;
    }
    // Exactly one character of any kind follows gamma: ';' or a line break alike.
    // Blanks before a visible separator are taken as part of it.
    if (al_final()) return fallar("registro incompleto: el archivo termina despues del parametro de celda gamma");
    if (forma_numero(datos_[pos_]))
        return fallar("falta el separador despues del parametro de celda gamma (se encontro " + mostrar(datos_[pos_]) +
                      ")");
    if (es_blanco(datos_[pos_])) {
        saltar_blancos();
        if (!al_final() && !forma_numero(datos_[pos_])) ++pos_;
    } else {
        ++pos_;
    }

    const std::size_t posicion_celda = pos_;
    for (int e = 0; e < 3 * N; ++e) {
        if (e > 0 && !leer_separador(6 + e - 1)) return false;
        if (!leer_numero(&fractional[e], 6 + e)) return false;
    }
    saltar_blancos();

    if (const char* defecto = defecto_celda(celda))
        return fallar(std::string("la celda no puede existir: ") + defecto, posicion_celda);
    if (atomos_indistinguibles(celda, fractional))
        return fallar("el anillo es demasiado pequeno para su celda: en precision simple sus coordenadas cartesianas "
                      "no separan sus atomos (la celda es demasiado grande para el anillo o sus coordenadas necesitan "
                      "mas cifras de las que da la precision simple)",
                      posicion_celda);

    fractian2cartesian(celda, fractional);
    centro_geometrico(cartesian);
    cartesian2intrinsic(cartesian, k);
    escalar_molecula(intrinsic, k);

    const float* ranura = ranura_molecula(k);
    for (int e = 0; e < 3 * N; ++e)
        if (!std::isfinite(ranura[e]))
            return fallar("anillo degenerado: sus atomos coinciden o no definen un plano medio (coordenadas "
                          "intrinsecas no finitas o longitud media de enlace nula)",
                          posicion_celda);
    // Normalisation leaves a mean bond length of 1, up to rounding noise about a hundred times
    // below this bound; a ring for which it fails in single precision would be compared as a
    // ring of zeros or with its last digits lost.
    if (!(std::fabs(enlace_medio(ranura) - 1.0) <= 1e-5))
        return fallar("el anillo no se puede normalizar en precision simple: sus enlaces son demasiado largos o "
                      "demasiado cortos (el cuadrado de su longitud no cabe en precision simple)",
                      posicion_celda);
    return true;
}

bool Lector::leer_todo() {
    std::size_t p = 0;
    while (p < fin_ && es_blanco(datos_[p])) ++p;
    if (p == fin_) {
        registro_ = 0;
        return fallar(fin_ == 0 ? "el archivo esta vacio: no hay moleculas que comparar"
                                : "el archivo solo contiene espacios en blanco: no hay moleculas que comparar",
                      0);
    }
    // The first record begins at the first byte: leading blanks belong to its name.
    int k = 0;
    while (!al_final()) {
        registro_ = k + 1;
        if (k == max) {
            nombre_leido_ = false;
            return fallar("el archivo tiene mas de " + std::to_string(max) + " moleculas, el maximo indicado; "
                          "ejecute de nuevo con un maximo mayor");
        }
        if (!leer_registro(k)) return false;
        ++k;
        leidas = k;
    }
    return true;
}

}  // namespace

bool leer_registros(const char* datos, std::size_t longitud, ErrorDatos* error) {
    leidas = 0;
    Lector lector(datos, longitud, error);
    return lector.leer_todo();
}
