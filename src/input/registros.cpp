// The grammar of the data file, read record by record with the rules of the formatted conversions
// "%f %*c", "%f" and "%*c %f ": a name up to ';', six cell parameters, 3*N coordinates.
#include "input/registros.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geometry/cartesian2intrinsic.hpp"
#include "geometry/centro_geometrico.hpp"
#include "geometry/escalar_molecula.hpp"
#include "geometry/fractian2cartesian.hpp"
#include "input/fuente.hpp"
#include "input/primer_registro.hpp"
#include "state/mensajes.hpp"
#include "state/estado.hpp"

namespace anillos {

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
    if (n < 6) return std::string("el parámetro de celda ") + parametros_celda[n];
    return "la coordenada " + std::string(ejes[(n - 6) % 3]) + " del átomo " + std::to_string((n - 6) / 3 + 1);
}

std::string mostrar(char c) {
    if (c == '\n') return "un salto de línea";
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
        char b[32];
        std::snprintf(b, sizeof b, "el byte 0x%02X", static_cast<unsigned char>(c));
        return b;
    }
    return std::string("'") + c + "'";
}

// The value of a decimal number given digit by digit, in bounded memory: its first
// `guardadas` significant digits, whether any later digit is not zero, and its decimal
// exponent. That is enough for the correctly rounded single-precision value of a number of any
// length, since the halfway points between two floats have fewer than 120 significant digits.
class Decimal {
public:
    void signo(char c) { negativo_ = c == '-'; }
    void cifra(char c, bool decimal) {
        if (significativas_ == 0 && c == '0') {
            if (decimal) --exponente_;
            return;
        }
        if (significativas_ < guardadas)
            cifras_[significativas_++] = c;
        else if (c != '0')
            resto_ = true;
        if (!decimal) ++exponente_;
    }
    void signo_exponente(char c) { exponente_negativo_ = c == '-'; }
    void cifra_exponente(char c) {
        if (exponente_escrito_ < tope) exponente_escrito_ = exponente_escrito_ * 10 + (c - '0');
    }
    float valor() const {
        if (significativas_ == 0) return negativo_ ? -0.0f : 0.0f;
        long long e = exponente_ + (exponente_negativo_ ? -exponente_escrito_ : exponente_escrito_);
        e = e < -tope ? -tope : e > tope ? tope : e;
        char texto[guardadas + 32];
        int n = std::snprintf(texto, sizeof texto, "%s0.%.*s%s", negativo_ ? "-" : "", significativas_, cifras_,
                              resto_ ? "1" : "");
        std::snprintf(texto + n, sizeof texto - static_cast<std::size_t>(n), "e%lld", e);
        return std::strtof(texto, nullptr);
    }

private:
    static constexpr int guardadas = 200;
    static constexpr long long tope = 1000000;  // far beyond the range of float either way
    char cifras_[guardadas];
    int significativas_ = 0;
    bool negativo_ = false, resto_ = false, exponente_negativo_ = false;
    long long exponente_ = 0, exponente_escrito_ = 0;
};

class Lector {
public:
    Lector(Fuente* fuente, ErrorDatos* error, const ReceptorRegistros* recibir)
        : fuente_(*fuente), error_(error), recibir_(recibir) {}

    bool leer_todo();

private:
    Fuente& fuente_;
    ErrorDatos* error_;
    const ReceptorRegistros* recibir_;
    int registro_ = 0;
    std::string nombre_;
    bool nombre_leido_ = false;
    std::string texto_;  // the number being read, as written, for messages; cut after `largo_texto` bytes
    static constexpr std::size_t largo_texto = 64;

    bool al_final() { return fuente_.mirar() < 0; }
    char actual() { return static_cast<char>(fuente_.mirar()); }
    void saltar_blancos() {
        for (int c = fuente_.mirar(); c >= 0 && es_blanco(static_cast<char>(c)); c = fuente_.mirar())
            fuente_.avanzar();
    }
    // Takes the current byte into the number's text.
    char tomar() {
        const char c = actual();
        if (texto_.size() <= largo_texto) texto_.push_back(c);
        fuente_.avanzar();
        return c;
    }
    std::string texto_numero() const {
        return texto_.size() > largo_texto ? texto_.substr(0, largo_texto) + "..." : texto_;
    }
    bool fallar(const std::string& motivo, long linea);
    bool fallar(const std::string& motivo) { return fallar(motivo, fuente_.linea()); }
    // A failure of the record's form, said as a wrong N when the numbers show one: `falta`
    // when a number was due and none stood there.
    bool fallar_forma(const std::string& motivo, bool falta, long linea);
    bool fallar_forma(const std::string& motivo, bool falta) { return fallar_forma(motivo, falta, fuente_.linea()); }
    void explicar_desajuste(bool falta);
    // How a wrong-N message ends, for too many numbers and for too few alike.
    static std::string esperadas() {
        return "; con N = " + std::to_string(N) + " se esperan " + std::to_string(3 * N);
    }
    bool demasiado_pocas(bool falta);

    // What tells a wrong N from a broken record: the line on which the last number ended, the
    // coordinates of this record so far, where the record before ended and what this one
    // holds on that line.
    long linea_numero_ = 0;
    int coordenadas_ = -1;  // -1 while the name and the cell are read
    long linea_fin_anterior_ = 0;
    long linea_inicio_ = 0;
    int numeros_en_inicio_ = 0;
    std::string nombre_en_curso_, nombre_anterior_;
    bool leer_nombre(int k);
    bool nombre_sin_cerrar(bool solo_blancos, long linea);
    bool en_blanco();
    bool leer_numero(float* valor, int n);
    bool leer_separador(int anterior);
    bool leer_registro(int k);
};

bool Lector::en_blanco() {
    registro_ = 0;
    return fallar("el archivo solo contiene espacios en blanco: no hay anillos que comparar", 1);
}

bool Lector::fallar_forma(const std::string& motivo, bool falta, long linea) {
    fallar(motivo, linea);
    explicar_desajuste(falta);
    return false;
}

void Lector::explicar_desajuste(bool falta) {
    // Too many: this "record" began on the line where the last one's coordinates ended, with
    // nothing but numbers and separators before its ';'.
    if (registro_ < 2 || linea_inicio_ != linea_fin_anterior_) {
        demasiado_pocas(falta);
        return;
    }
    for (const char c : nombre_en_curso_)
        if (es_letra(c) && c != 'e' && c != 'E') {
            demasiado_pocas(falta);
            return;
        }
    int mas = numeros_en_inicio_ + contar_numeros(nombre_en_curso_);
    if (fuente_.linea() == linea_inicio_) {
        std::string resto;
        while (!al_final() && actual() != '\n' && resto.size() < (1u << 20)) {
            resto.push_back(actual());
            fuente_.avanzar();
        }
        mas += contar_numeros(resto);
    }
    if (mas == 0) {
        demasiado_pocas(falta);
        return;
    }
    error_->registro = registro_ - 1;
    error_->nombre = nombre_anterior_;
    error_->linea = linea_fin_anterior_;
    error_->motivo = "el registro " + std::to_string(registro_ - 1) + " tiene " +
                     contar(3 * static_cast<std::int64_t>(N) + mas, "coordenada", "coordenadas") + esperadas();
}

bool Lector::demasiado_pocas(bool falta) {
    // Too few numbers for N: the record's coordinates stop at the end of a line.
    if (falta && coordenadas_ > 0 && fuente_.linea() > linea_numero_) {
        error_->linea = linea_numero_;
        error_->motivo = "el registro " + std::to_string(registro_) + " tiene " +
                         contar(coordenadas_, "coordenada", "coordenadas") + esperadas();
        return true;
    }
    return false;
}

bool Lector::fallar(const std::string& motivo, long linea) {
    error_->registro = registro_;
    error_->linea = linea;
    error_->nombre = nombre_leido_ ? nombre_ : std::string();
    error_->motivo = motivo;
    return false;
}

// The name: every byte up to the first ';', which is stored with it; no terminating zero.
// It ends on its own line: a line break before the ';' is an error.
bool Lector::leer_nombre(int k) {
    char* ranura = ranura_nombre(k);
    const long linea = fuente_.linea();
    // Blanks at the start of the file belong to the first name, unless nothing else follows.
    bool solo_blancos = registro_ == 1;
    nombre_en_curso_.clear();
    linea_inicio_ = linea;
    numeros_en_inicio_ = 0;
    coordenadas_ = -1;
    for (int p = 0;; ++p) {
        if (al_final() || actual() == '\n') return nombre_sin_cerrar(solo_blancos, linea);
        if (p == long_max_nombre - 1 && actual() != ';') {
            if (solo_blancos) {
                saltar_blancos();
                if (al_final()) return en_blanco();
            }
            return fallar("el nombre tiene 212 caracteres o más; caben 211 como máximo", linea);
        }
        ranura[p] = actual();
        nombre_en_curso_.push_back(ranura[p]);
        fuente_.avanzar();
        solo_blancos = solo_blancos && es_blanco(ranura[p]);
        if (ranura[p] == ';') {
            nombre_.assign(ranura, static_cast<std::size_t>(p));
            nombre_leido_ = true;
            return true;
        }
    }
}

// A name that met the end of its line or of the file before its ';'. When only white space
// follows, the file ends there: it is then blank, or it ends in a name without ';' or in
// text after the last record.
bool Lector::nombre_sin_cerrar(bool solo_blancos, long linea) {
    saltar_blancos();
    if (!al_final()) return fallar_forma("el nombre del anillo no termina en ';' antes del final de la línea", false, linea);
    if (solo_blancos) return en_blanco();
    return fallar_forma(registro_ == 1 ? "el nombre del anillo no termina en ';' antes del final del archivo"
                                       : "texto sobrante al final del archivo o nombre sin ';': el archivo termina "
                                         "antes del ';' que cierra el nombre",
                        false, linea);
}

// A number in the form "%f" reads: optional sign, digits with an optional '.', optional
// exponent. White space before it is skipped. Stored in single precision, correctly rounded.
// A number stands on one line, so every message about it names the line it is on.
bool Lector::leer_numero(float* valor, int n) {
    saltar_blancos();
    if (al_final()) return fallar_forma("registro incompleto: el archivo termina donde se esperaba " + campo(n), true);
    texto_.clear();
    Decimal decimal;
    const char primero = actual();
    if (primero == '+' || primero == '-') decimal.signo(tomar());
    std::size_t cifras = 0;
    while (!al_final() && es_cifra(actual())) decimal.cifra(tomar(), false), ++cifras;
    if (!al_final() && actual() == '.') {
        tomar();
        while (!al_final() && es_cifra(actual())) decimal.cifra(tomar(), true), ++cifras;
    }
    if (cifras == 0)
        return fallar_forma("se esperaba " + campo(n) + " y se encontró " + mostrar(primero) +
                                " (registro incompleto o número no válido)",
                            true);
    if (!al_final() && (actual() == 'e' || actual() == 'E')) {
        tomar();
        if (!al_final() && (actual() == '+' || actual() == '-')) decimal.signo_exponente(tomar());
        if (al_final() || !es_cifra(actual()))
            return fallar_forma("número mal formado en " + campo(n) + ": al exponente le faltan las cifras", false);
        while (!al_final() && es_cifra(actual())) decimal.cifra_exponente(tomar());
    }
    if (!al_final() && (es_letra(actual()) || actual() == '.' || actual() == '_'))
        return fallar_forma("número mal formado en " + campo(n) + ": " + texto_numero() + " va seguido de " +
                                mostrar(actual()),
                            false);
    // A number of ordinary length is converted from its text; only a longer one needs the digits kept.
    *valor = texto_.size() <= largo_texto ? std::strtof(texto_.c_str(), nullptr) : decimal.valor();
    if (std::isinf(*valor))
        return fallar_forma("el número " + texto_numero() + " (" + campo(n) + ") no cabe en precisión simple", false);
    linea_numero_ = fuente_.linea();
    if (linea_numero_ == linea_inicio_) ++numeros_en_inicio_;
    return true;
}

// One separator between two numbers: white space around it, one character that is not
// white space and cannot be part of a number.
bool Lector::leer_separador(int anterior) {
    saltar_blancos();
    if (al_final()) return fallar_forma("registro incompleto: el archivo termina después de " + campo(anterior), true);
    const char c = actual();
    if (forma_numero(c))
        return fallar_forma("falta el separador después de " + campo(anterior) + " (se encontró " + mostrar(c) + ")",
                            true);
    fuente_.avanzar();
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
    if (al_final())
        return fallar_forma("registro incompleto: el archivo termina después del parámetro de celda gamma", true);
    if (forma_numero(actual()))
        return fallar_forma(
            "falta el separador después del parámetro de celda gamma (se encontró " + mostrar(actual()) + ")", false);
    if (es_blanco(actual())) {
        saltar_blancos();
        if (!al_final() && !forma_numero(actual())) fuente_.avanzar();
    } else {
        fuente_.avanzar();
    }

    const long linea_celda = fuente_.linea();
    for (int e = 0; e < 3 * N; ++e) {
        coordenadas_ = e;
        if (e > 0 && !leer_separador(6 + e - 1)) return false;
        if (!leer_numero(&fractional[e], 6 + e)) return false;
    }
    coordenadas_ = -1;
    linea_fin_anterior_ = linea_numero_;
    nombre_anterior_ = nombre_;
    saltar_blancos();

    if (recibir_ != nullptr) recibir_->recibir(recibir_->contexto, k, celda, fractional);
    if (const std::string motivo = normalizar_anillo(celda, k); !motivo.empty()) return fallar(motivo, linea_celda);
    return true;
}

bool Lector::leer_todo() {
    // A UTF-8 byte-order mark is no part of the first name.
    fuente_.saltar_prefijo("\xEF\xBB\xBF", 3);
    if (al_final()) {
        registro_ = 0;
        return fallar("el archivo está vacío: no hay anillos que comparar", 1);
    }
    // Empty lines before the first record are passed over, as those between records are;
    // blanks on the first name's own line belong to it.
    while (!al_final() && (actual() == '\n' || actual() == '\r')) fuente_.avanzar();
    if (al_final()) return en_blanco();
    int k = 0;
    while (!al_final()) {
        registro_ = k + 1;
        if (k == max) {
            nombre_leido_ = false;
            return fallar("el archivo tiene más de " + std::to_string(max) + " anillos, el máximo indicado; "
                          "ejecute de nuevo con un máximo mayor");
        }
        if (!leer_registro(k)) return false;
        ++k;
        leidas = k;
    }
    return true;
}

// Reads from the source to its end; a failed read is reported where it happened.
bool leer_fuente(Fuente* fuente, ErrorDatos* error, const ReceptorRegistros* receptor) {
    leidas = 0;
    Lector lector(fuente, error, receptor);
    const bool bien = lector.leer_todo();
    if (fuente->error_lectura() == 0) return bien;
    error->motivo = "no se pudo leer el archivo hasta el final (error del sistema número " +
                    std::to_string(fuente->error_lectura()) + ")";
    error->linea = fuente->linea();
    return false;
}

}  // namespace

int capacidad_para(std::size_t bytes, int N) {
    const std::size_t registro = 12 + 6 * static_cast<std::size_t>(N);
    const std::size_t cabe = bytes / registro + 1;
    return cabe > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(cabe);
}

std::string normalizar_anillo(const float* celda, int k) {
    if (const char* defecto = defecto_celda(celda)) return std::string("la celda no puede existir: ") + defecto;
    if (atomos_indistinguibles(celda, fractional))
        return "el anillo es demasiado pequeño para su celda: en precisión simple sus coordenadas cartesianas "
               "no separan sus átomos (la celda es demasiado grande para el anillo o sus coordenadas necesitan "
               "más cifras de las que da la precisión simple)";

    fractian2cartesian(celda, fractional);
    centro_geometrico(cartesian);
    cartesian2intrinsic(cartesian, k);
    escalar_molecula(intrinsic, k);

    const float* ranura = ranura_molecula(k);
    for (int e = 0; e < 3 * N; ++e)
        if (!std::isfinite(ranura[e]))
            return "anillo degenerado: sus átomos coinciden o no definen un plano medio (coordenadas "
                   "intrínsecas no finitas o longitud media de enlace nula)";
    // Normalisation leaves a mean bond length of 1, up to rounding noise about a hundred times
    // below this bound; a ring for which it fails in single precision would be compared as a
    // ring of zeros or with its last digits lost.
    if (!(std::fabs(enlace_medio(ranura) - 1.0) <= 1e-5))
        return "el anillo no se puede normalizar en precisión simple: sus enlaces son demasiado largos o "
               "demasiado cortos (el cuadrado de su longitud no cabe en precisión simple)";
    return {};
}

bool leer_registros(const char* datos, std::size_t longitud, ErrorDatos* error, const ReceptorRegistros* receptor) {
    Fuente fuente(datos, longitud);
    return leer_fuente(&fuente, error, receptor);
}

bool leer_registros(std::FILE* archivo, ErrorDatos* error, const ReceptorRegistros* receptor) {
    Fuente fuente(archivo);
    return leer_fuente(&fuente, error, receptor);
}

}  // namespace anillos
