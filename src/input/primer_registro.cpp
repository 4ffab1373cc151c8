// The ring size of a data file, read from its first record before the file is read.
#include "input/primer_registro.hpp"

#include <sys/types.h>

#include <algorithm>

#include "state/mensajes.hpp"

namespace anillos {

namespace {

// The line of the first record is read whole; a longer one gives no N.
constexpr std::size_t largo_linea_max = 1 << 20;

// The bytes already read, then the rest of the file: what the reader sees is the file itself.
struct Relectura {
    std::string leido;
    std::size_t p = 0;
    std::FILE* resto;
};

ssize_t leer(void* cookie, char* destino, std::size_t n) {
    Relectura& r = *static_cast<Relectura*>(cookie);
    if (r.p < r.leido.size()) {
        const std::size_t k = std::min(n, r.leido.size() - r.p);
        std::copy_n(r.leido.data() + r.p, k, destino);
        r.p += k;
        return static_cast<ssize_t>(k);
    }
    const std::size_t k = std::fread(destino, 1, n, r.resto);
    if (k == 0 && std::ferror(r.resto)) return -1;
    return static_cast<ssize_t>(k);
}

int cerrar(void* cookie) {
    Relectura* r = static_cast<Relectura*>(cookie);
    const int estado = r->resto != stdin ? std::fclose(r->resto) : 0;
    delete r;
    return estado;
}

bool cifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int contar_numeros(const std::string& texto) {
    int numeros = 0;
    std::size_t p = 0;
    while (p < texto.size()) {
        std::size_t q = p;
        if (texto[q] == '+' || texto[q] == '-') ++q;
        bool cifras = false;
        while (q < texto.size() && cifra(texto[q])) ++q, cifras = true;
        if (q < texto.size() && texto[q] == '.') {
            ++q;
            while (q < texto.size() && cifra(texto[q])) ++q, cifras = true;
        }
        if (!cifras) {
            p = q > p ? q : p + 1;
            continue;
        }
        ++numeros;
        if (q < texto.size() && (texto[q] == 'e' || texto[q] == 'E')) {
            std::size_t r = q + 1;
            if (r < texto.size() && (texto[r] == '+' || texto[r] == '-')) ++r;
            if (r < texto.size() && cifra(texto[r])) {
                while (r < texto.size() && cifra(texto[r])) ++r;
                q = r;
            }
        }
        p = q;
    }
    return numeros;
}

int atomos_del_primer_registro(std::FILE* archivo, std::FILE** lectura, std::string* motivo) {
    Relectura* r = new Relectura{std::string(), 0, archivo};
    // The first line that holds anything but a line end: empty lines before the first record
    // are passed over, as the reader does.
    std::string linea;
    int c = 0;
    for (;;) {
        linea.clear();
        while ((c = std::getc(archivo)) != EOF && c != '\n' && r->leido.size() < largo_linea_max) {
            r->leido.push_back(static_cast<char>(c));
            linea.push_back(static_cast<char>(c));
        }
        if (c == '\n') r->leido.push_back('\n');
        // A UTF-8 byte-order mark is no part of the first name.
        if (r->leido.size() == linea.size() + (c == '\n') && linea.compare(0, 3, "\xEF\xBB\xBF") == 0)
            linea.erase(0, 3);
        if (c == EOF || !(linea.empty() || linea == "\r")) break;
        if (r->leido.size() >= largo_linea_max) break;
    }
    static const cookie_io_functions_t funciones = {leer, nullptr, nullptr, cerrar};
    *lectura = fopencookie(r, "r", funciones);
    if (*lectura == nullptr) {
        delete r;
        *motivo = local("no hay memoria para volver a leer el primer registro");
        return 0;
    }
    if (c != '\n' && c != EOF) {
        *motivo = local("la línea del primer registro es demasiado larga para deducir N");
        return 0;
    }
    const std::size_t fin_nombre = linea.find(';');
    if (fin_nombre == std::string::npos) {
        *motivo = local("el primer registro no tiene en su línea el ';' que cierra el nombre");
        return 0;
    }
    const int numeros = contar_numeros(linea.substr(fin_nombre + 1));
    const int coordenadas = numeros - 6;
    if (coordenadas < 9 || coordenadas % 3 != 0) {
        *motivo = local("la línea del primer registro tiene " + contar(numeros, "número", "números") +
                        " después del nombre; se esperan 6 parámetros de celda y 3 coordenadas por átomo, "
                        "con 3 átomos o más");
        return 0;
    }
    return coordenadas / 3;
}

}  // namespace anillos
