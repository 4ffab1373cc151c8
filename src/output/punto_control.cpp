// The checkpoint of a run, as a file: key-value lines, the table of neighbours as raw
// little-endian bytes, and the SHA-256 of all that before it, so that a file cut short or
// changed is told from a whole one.
#include "output/punto_control.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "output/archivos_resultado_huerfanos.hpp"
#include "output/npy.hpp"
#include "output/sha256.hpp"

namespace anillos {

namespace {

// Turns a PuntoControl into one string and back, and moves that string to and from the disk. The
// writer and the reader must name the same fields in the same order, since each key is checked as
// it comes. Saving goes through a second file that is renamed into place; loading checks the
// opening mark, then the digest, and only then parses. The search of a folder loads its
// checkpoints the same way to gather the unfinished files they name.
constexpr const char* marca = "anillos: punto de control, formato 1\n";
constexpr const char* sufijo = ".reanudable";
constexpr const char* sufijo_nuevo = ".nuevo";

std::string hexadecimal(const std::string& texto) {
    Sha256 s;
    iniciar_sha256(&s);
    anadir_sha256(&s, texto.data(), texto.size());
    return terminar_sha256(&s);
}

// The value goes in as it is, so one that holds blanks reads back as several words; the lists
// under "S", "salidas" and "registro" rely on this.
void linea(std::string* t, const char* clave, const std::string& valor) {
    *t += clave;
    *t += ' ';
    *t += valor;
    *t += '\n';
}

void numero(std::string* t, const char* clave, std::int64_t valor) { linea(t, clave, std::to_string(valor)); }

// A text that may hold any byte: its length, a blank and the bytes.
void texto(std::string* t, const char* clave, const std::string& valor) {
    // "abc" under "datos" becomes "datos 3 abc"; the length lets the reader take blanks and line
    // ends inside the value.
    linea(t, clave, std::to_string(valor.size()) + " " + valor);
}

// The bit pattern in eight hex digits, so that the value comes back exactly, NaN included: 1.0f is
// "3f800000".
std::string bits(float x) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", std::bit_cast<std::uint32_t>(x));
    return b;
}

std::string escribir(const PuntoControl& p) {
    std::string t = marca;
    texto(&t, "version", p.version);
    texto(&t, "dueno", p.dueno);
    texto(&t, "datos", p.datos);
    texto(&t, "datos_abierto", p.datos_abierto);
    linea(&t, "sha256", p.sha256);
    numero(&t, "N", p.N);
    numero(&t, "capacidad", p.capacidad);
    numero(&t, "L", p.L);
    // The count goes first, so that the reader knows how many follow: {3, 5} gives "S 2 3 5".
    std::string s = std::to_string(p.S.size());
    for (int v : p.S) s += " " + std::to_string(v);
    linea(&t, "S", s);
    const SalidasPedidas& o = p.pedidas;
    // Flags as 0 or 1, then K. The datos and sha256 inside pedidas are not written, so they are
    // empty there after a load.
    linea(&t, "salidas",
          std::to_string(o.lista) + " " + std::to_string(o.detalle) + " " + std::to_string(o.matriz_npy) + " " +
              std::to_string(o.detalle_npy) + " " + std::to_string(o.vecinos));
    numero(&t, "hechos", p.hechos);
    const ResultadoPar& r = p.registro;
    linea(&t, "registro",
          bits(r.d) + " " + bits(r.gamma) + " " + std::to_string(r.u) + " " + std::to_string(r.v) + " " +
              std::to_string(r.a) + " " + std::to_string(r.b) + " " + std::to_string(r.avisos));
    numero(&t, "avisos", p.avisos);
    numero(&t, "archivos", static_cast<std::int64_t>(p.temporales.size()));
    // tamanos is read at every index of temporales, so it needs an entry for each.
    for (std::size_t k = 0; k < p.temporales.size(); ++k) {
        numero(&t, "tamano", static_cast<std::int64_t>(p.tamanos[k]));
        texto(&t, "temporal", p.temporales[k]);
    }
    numero(&t, "vecinos", static_cast<std::int64_t>(p.indices.size()));
    const std::size_t desde = t.size();
    t.resize(desde + p.indices.size() * bytes_vecino);
    // Taken after the resize, which may move the buffer. Record q starts at 8q: four bytes of
    // index, four of distance.
    auto* b = reinterpret_cast<unsigned char*>(t.data() + desde);
    for (std::size_t q = 0; q < p.indices.size(); ++q) {
        poner_i4(b + q * bytes_vecino, p.indices[q]);
        poner_f4(b + q * bytes_vecino + 4, p.distancias[q]);
    }
    t += "\n";
    // The digest is computed before linea appends to t, so it covers everything up to the line end
    // above and not its own key.
    linea(&t, "sha256_de_todo", hexadecimal(t));
    return t;
}

// A cursor over the file's bytes; every read fails once one has failed.
struct Lector {
    // Held by reference: the text must outlive the reader.
    const std::string& t;
    std::size_t p = 0;
    bool bien = true;

    // A blank and a line end both close a word, and the cursor moves past either. After a failure
    // the cursor stays put and every word is empty.
    std::string palabra() {
        const std::size_t fin = t.find_first_of(" \n", p);
        if (!bien || fin == std::string::npos) return fallo();
        std::string w = t.substr(p, fin - p);
        p = fin + 1;
        return w;
    }
    std::string fallo() {
        bien = false;
        return "";
    }
    void clave(const char* esperada) {
        if (palabra() != esperada) bien = false;
    }
    // The whole word must be a number: "12x" stops at the x and fails, though 12 is still
    // returned. So bien has to be checked before a count is used.
    std::int64_t entero() {
        const std::string w = palabra();
        std::int64_t v = 0;
        const auto [fin, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc{} || fin != w.data() + w.size() || w.empty()) bien = false;
        return v;
    }
    int entero_int() {
        const std::int64_t v = entero();
        if (v < -2147483647 || v > 2147483647) bien = false;
        return static_cast<int>(v);
    }
    float flotante() {
        const std::string w = palabra();
        std::uint32_t v = 0;
        const auto [fin, ec] = std::from_chars(w.data(), w.data() + w.size(), v, 16);
        if (ec != std::errc{} || fin != w.data() + w.size() || w.size() != 8) bien = false;
        return std::bit_cast<float>(v);
    }
    // Right after the length the cursor is on the first byte of the value. For a length of 3, four
    // bytes must remain and the fourth must be the line end; this is checked before anything is
    // copied.
    std::string texto(const char* c) {
        clave(c);
        const std::int64_t n = entero();
        if (!bien || n < 0 || static_cast<std::uint64_t>(n) + 1 > t.size() - p || t[p + n] != '\n') return fallo();
        std::string v = t.substr(p, static_cast<std::size_t>(n));
        p += static_cast<std::size_t>(n) + 1;
        return v;
    }
    std::int64_t numero(const char* c) {
        clave(c);
        return entero();
    }
};

// Expects a fresh `p`, since the file lists are appended to, and a text whose opening mark has
// been compared already, since it is skipped unseen. On false `p` may be partly filled.
bool leer(const std::string& t, PuntoControl* p) {
    Lector l{t};
    l.p = std::strlen(marca);
    p->version = l.texto("version");
    p->dueno = l.texto("dueno");
    p->datos = l.texto("datos");
    p->datos_abierto = l.texto("datos_abierto");
    l.clave("sha256");
    p->sha256 = l.palabra();
    p->N = static_cast<int>(l.numero("N"));
    p->capacidad = static_cast<int>(l.numero("capacidad"));
    p->L = static_cast<int>(l.numero("L"));
    l.clave("S");
    const std::int64_t s = l.entero();
    // Checked before the resize: each entry takes at least two bytes of text, so a count above the
    // text's size cannot be true.
    if (!l.bien || s < 0 || s > static_cast<std::int64_t>(t.size())) return false;
    p->S.resize(static_cast<std::size_t>(s));
    for (int& v : p->S) v = l.entero_int();
    SalidasPedidas& o = p->pedidas;
    l.clave("salidas");
    o.lista = l.entero() != 0;
    o.detalle = l.entero() != 0;
    o.matriz_npy = l.entero() != 0;
    o.detalle_npy = l.entero() != 0;
    o.vecinos = l.entero_int();
    p->hechos = l.numero("hechos");
    l.clave("registro");
    ResultadoPar& r = p->registro;
    r.d = l.flotante();
    r.gamma = l.flotante();
    r.u = l.entero_int();
    r.v = l.entero_int();
    r.a = l.entero_int();
    r.b = l.entero_int();
    r.avisos = l.entero_int();
    p->avisos = l.numero("avisos");
    const std::int64_t archivos = l.numero("archivos");
    // Bounds the loop below before it starts. archivos_de_salida gives at most six files, well
    // within the limit.
    if (!l.bien || archivos < 0 || archivos > 16) return false;
    for (std::int64_t k = 0; k < archivos; ++k) {
        p->tamanos.push_back(static_cast<std::uint64_t>(l.numero("tamano")));
        p->temporales.push_back(l.texto("temporal"));
    }
    const std::int64_t vecinos = l.numero("vecinos");
    // Dividing what remains, rather than multiplying the count, cannot overflow; it also keeps the
    // table within the text before memory is taken for it.
    if (!l.bien || vecinos < 0 || static_cast<std::uint64_t>(vecinos) > (t.size() - l.p) / bytes_vecino) return false;
    p->indices.resize(static_cast<std::size_t>(vecinos));
    p->distancias.resize(static_cast<std::size_t>(vecinos));
    const auto* b = reinterpret_cast<const unsigned char*>(t.data() + l.p);
    // The inverse of poner_u4, whatever the machine's order: bytes 01 02 00 00 give 513.
    const auto u4 = [](const unsigned char* q) {
        return static_cast<std::uint32_t>(q[0]) | static_cast<std::uint32_t>(q[1]) << 8 |
               static_cast<std::uint32_t>(q[2]) << 16 | static_cast<std::uint32_t>(q[3]) << 24;
    };
    for (std::size_t q = 0; q < p->indices.size(); ++q) {
        p->indices[q] = static_cast<std::int32_t>(u4(b + q * bytes_vecino));
        p->distancias[q] = std::bit_cast<float>(u4(b + q * bytes_vecino + 4));
    }
    l.p += p->indices.size() * bytes_vecino;
    if (l.p >= t.size() || t[l.p] != '\n') return false;
    ++l.p;
    // One check of bien here covers the reads since the last one; bytes left over after the table
    // also refuse the file.
    return l.bien && l.p == t.size() && p->temporales.size() == p->tamanos.size();
}

// A write may take only part of the bytes, so it goes on from where the last one ended. One
// interrupted by a signal is repeated; one that takes nothing counts as EIO, or the loop might
// never end.
int escribir_todo(int fd, const std::string& t) {
    std::size_t hecho = 0;
    while (hecho < t.size()) {
        const ssize_t n = write(fd, t.data() + hecho, t.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        hecho += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

// "out/run" gives "out/.run.reanudable"; a base without a folder just gets the dot in front.
std::string ruta_punto(const std::string& base) {
    const std::size_t barra = base.rfind('/');
    const std::size_t inicio = barra == std::string::npos ? 0 : barra + 1;
    return base.substr(0, inicio) + "." + base.substr(inicio) + sufijo;
}

// At least one character must stand between the dot and the suffix. The size test comes first,
// since the subtraction would wrap on a shorter name. A name that ends in ".nuevo" does not match,
// so half-written files are passed over.
bool es_punto(const std::string& nombre) {
    const std::size_t n = std::strlen(sufijo);
    return nombre.size() > n + 1 && nombre[0] == '.' && nombre.compare(nombre.size() - n, n, sufijo) == 0;
}

int guardar_punto(const PuntoControl& p, const std::string& ruta) {
    const std::string nuevo = ruta + sufijo_nuevo;
    // O_TRUNC clears what a killed run left under this name, and O_NOFOLLOW makes the open fail if
    // the name is a symbolic link.
    const int fd = open(nuevo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    int e = escribir_todo(fd, escribir(p));
    // The bytes must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file. The first error is the one kept.
    if (e == 0 && fdatasync(fd) != 0) e = errno;
    if (close(fd) != 0 && e == 0) e = errno;
    if (e == 0 && rename(nuevo.c_str(), ruta.c_str()) != 0) e = errno;
    // The checkpoint already at `ruta` is untouched; only the new file goes. The reason was saved
    // in e because unlink may change errno.
    if (e != 0) {
        unlink(nuevo.c_str());
        return e;
    }
    // The rename itself made lasting, so that a lost node leaves this checkpoint or the last.
    const int carpeta = open(carpeta_de(ruta).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        fsync(carpeta);
        close(carpeta);
    }
    return 0;
}

int borrar_punto(const std::string& ruta) {
    unlink((ruta + sufijo_nuevo).c_str());
    // A checkpoint that is already gone counts as removed.
    return unlink(ruta.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

LecturaPunto leer_punto(const std::string& ruta, PuntoControl* p, int* numero_error) {
    *p = PuntoControl{};
    const int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *numero_error = errno;
        return errno == ENOENT ? LecturaPunto::no_hay : LecturaPunto::ilegible;
    }
    std::string t;
    char pieza[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, pieza, sizeof pieza);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *numero_error = errno;
            close(fd);
            return LecturaPunto::ilegible;
        }
        if (n == 0) break;
        t.append(pieza, static_cast<std::size_t>(n));
    }
    close(fd);
    const std::size_t largo_marca = std::strlen(marca);
    // A file shorter than the mark, even an empty one, ends here too.
    if (t.compare(0, largo_marca, marca) != 0) return LecturaPunto::ajeno;
    // The last line is the digest of all before it.
    const std::string cola = "sha256_de_todo ";
    // Searched from the end, because the texts or the raw table may hold these same bytes. The key
    // must be followed by exactly 64 digits and a line end.
    const std::size_t ultima = t.rfind(cola);
    if (ultima == std::string::npos || t.size() != ultima + cola.size() + 64 + 1 || t.back() != '\n')
        return LecturaPunto::danado;
    const std::string cuerpo = t.substr(0, ultima);
    // Compared before parsing, so that a changed file is refused even where its fields would still
    // read well.
    if (hexadecimal(cuerpo) != t.substr(ultima + cola.size(), 64)) return LecturaPunto::danado;
    if (!leer(cuerpo, p)) return LecturaPunto::danado;
    return LecturaPunto::leido;
}

// A folder that cannot be opened gives an empty list, and a checkpoint that does not load whole
// adds no names.
std::vector<std::string> temporales_con_punto(const std::string& carpeta) {
    std::vector<std::string> nombres;
    DIR* dir = opendir(carpeta.c_str());
    if (dir == nullptr) return nombres;
    // "out" becomes "out/", while "." adds nothing and "/" is not doubled.
    const std::string prefijo = carpeta == "." ? "" : carpeta == "/" ? "/" : carpeta + "/";
    std::vector<std::string> puntos;
    while (const dirent* entrada = readdir(dir))
        if (es_punto(entrada->d_name)) puntos.push_back(prefijo + entrada->d_name);
    closedir(dir);
    for (const std::string& ruta : puntos) {
        PuntoControl p;
        int e = 0;
        if (leer_punto(ruta, &p, &e) != LecturaPunto::leido) continue;
        for (const std::string& t : p.temporales) nombres.push_back(sin_carpeta(t));
    }
    return nombres;
}

}  // namespace anillos
