// The results: the distance list "<base>.txt" and the detail report "<base>_detalle.txt".
#include "output/escribir_archivo.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/dialogo.hpp"
#include "output/archivos_resultado.hpp"
#include "output/entrada_par.hpp"
#include "output/motivo_error.hpp"
#include "output/seguimiento.hpp"
#include "pares/orden_pares.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"
#include "superposition/aviso_brent.hpp"

namespace {

struct Resultados {
    ArchivosResultado archivos;
    int L = 0;
    // The best-match record as a one-thread run leaves it: a pair with no candidate
    // below the starting distance keeps the previous pair's condition and angle.
    ResultadoPar registro{};
    int error_escritura = 0;
    const Seguimiento* seguimiento = nullptr;
    std::int64_t hechos = 0;
};

// Keeps the first failure's reason; a stream error without errno counts as an I/O error.
void anotar_error(Resultados* r, int numero_error) {
    if (r->error_escritura == 0) r->error_escritura = numero_error != 0 ? numero_error : EIO;
}

bool hubo_error(Resultados* r) {
    if (!std::ferror(r->archivos.lista()) && !std::ferror(r->archivos.detalle())) return false;
    anotar_error(r, errno);
    return true;
}

// Every pair passes here once, in pair order, whichever engine computed it and wherever its
// entry was formatted, with the best-match record that its entry shows: the minimiser's
// messages and the dots go to standard output at their pair, the progress is told every 256
// pairs and at every row's end. Whatever else is made of the results takes them here.
void pasar_par(Resultados* r, [[maybe_unused]] int i, int j, const ResultadoPar& par,
               [[maybe_unused]] const ResultadoPar& registro) {
    imprimir_avisos_brent(par.avisos);
    ++r->hechos;
    const Seguimiento* seg = r->seguimiento;
    if (j == r->L - 1 || r->hechos % 256 == 0)
        if (seg != nullptr && seg->avanzar != nullptr) seg->avanzar(seg->contexto, r->hechos);
    if (j == r->L - 1 && (seg == nullptr || seg->puntos)) {
        std::fputc('.', stdout);
        std::fflush(stdout);
    }
}

// A block in pair order: the writer formats the entries that came without text, from the
// record that the pairs before left, and appends the others as they came.
bool entregar_bloque(void* contexto, const BloquePares& b) {
    Resultados* r = static_cast<Resultados*>(contexto);
    int i = b.i, j = b.j;
    for (long long k = 0; k < b.n; ++k) {
        const ResultadoPar& par = b.resultados[k];
        anotar_registro(par, &r->registro);
        if (k < b.sin_texto) escribir_entrada(r->archivos.lista(), r->archivos.detalle(), i, j, par, r->registro);
        pasar_par(r, i, j, par, r->registro);
        siguiente_par(r->L, &i, &j);
    }
    if (b.largo_lista != 0) std::fwrite(b.lista, 1, b.largo_lista, r->archivos.lista());
    if (b.largo_detalle != 0) std::fwrite(b.detalle, 1, b.largo_detalle, r->archivos.detalle());
    return !hubo_error(r);
}

// A failed write or close leaves no result that could pass for a complete one: the files'
// owner removes both on the way out.
[[noreturn]] void abandonar(Resultados* r) {
    const std::string motivo = motivo_error(r->error_escritura);
    lanzar_error("no se pudieron escribir los resultados (%s); %s", motivo.c_str(), r->archivos.abandonar().c_str());
}

// The unfinished files of ended runs that creating the files met, on standard error.
void avisar_huerfanos(const Creacion& c) {
    const std::string aviso = explicar_huerfanos(c);
    if (!aviso.empty()) decir_aviso(aviso);
}

// Every pair into the created files, then both closed; a failure removes them and ends the run.
void escribir_pares(CalculoPares calcular, Resultados* rr) {
    Resultados& r = *rr;
    const Seguimiento* seg = r.seguimiento;
    if (seg != nullptr && seg->empezar != nullptr)
        seg->empezar(seg->contexto, r.L, r.archivos.nombre_lista(), r.archivos.nombre_detalle());
    errno = 0;
    const bool completo = calcular(r.L, entregar_bloque, &r);
    if (seg != nullptr && seg->terminar != nullptr) seg->terminar(seg->contexto);
    if (!completo || hubo_error(&r)) abandonar(&r);
    if (seg == nullptr || seg->puntos) {
        std::fputc('.', stdout);  // the last molecule has no pair of its own
        std::fflush(stdout);
    }
    if (const int e = r.archivos.cerrar(); e != 0) anotar_error(&r, e);
    if (r.error_escritura != 0) abandonar(&r);
    r.archivos.confirmar();
}

void preguntar_y_escribir(CalculoPares calcular, const Seguimiento* seguimiento) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    std::fputs("Fichero de escritura de la matriz de distancias (sin extension): ", stdout);
    for (;;) {
        const Creacion c = r.archivos.crear(preguntar_palabra("el nombre de los archivos de resultados"));
        avisar_huerfanos(c);
        if (c) break;
        std::fflush(stdout);
        std::fputs("\n", stderr);
        decir_error(explicar(c));
        std::fputs(c.estado == Creacion::Estado::tomado ? "\nEl archivo ya existe. Especifique otro: "
                                                        : "\nEspecifique otro: ",
                   stdout);
    }
    escribir_pares(calcular, &r);
}

void escribir_con_nombre(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    const Creacion c = r.archivos.crear(base);
    avisar_huerfanos(c);
    if (c.estado == Creacion::Estado::tomado)
        lanzar_error("el archivo '%s' ya existe; elija otro nombre de resultados (no se sobrescribe ninguno)",
                     c.archivo.c_str());
    if (!c) throw ErrorFatal(explicar(c) + local("; no se ha escrito ningún resultado"));
    escribir_pares(calcular, &r);
}

}  // namespace

void escribir_archivo(CalculoPares calcular, const Seguimiento* seguimiento) {
    preguntar_y_escribir(calcular, seguimiento);
}

void escribir_resultados(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento) {
    escribir_con_nombre(calcular, base, seguimiento);
}
