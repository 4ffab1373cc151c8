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
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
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

// Pair (i, j) has been written: the dot at a row's end, the progress every 256 pairs.
bool avanzar_par(Resultados* r, int j) {
    ++r->hechos;
    const Seguimiento* seg = r->seguimiento;
    if (j == r->L - 1 || r->hechos % 256 == 0)
        if (seg != nullptr && seg->avanzar != nullptr) seg->avanzar(seg->contexto, r->hechos);
    if (j != r->L - 1) return false;
    if (seg == nullptr || seg->puntos) {
        std::fputc('.', stdout);
        std::fflush(stdout);
    }
    return true;
}

bool entregar_par(void* contexto, int i, int j, const ResultadoPar& par) {
    Resultados* r = static_cast<Resultados*>(contexto);
    imprimir_avisos_brent(par.avisos);
    escribir_entrada(r->archivos.lista(), r->archivos.detalle(), i, j, par, &r->registro);
    return avanzar_par(r, j) ? !hubo_error(r) : true;
}

// A block formatted where it was computed: the writer formats only its first pairs without
// a candidate, from the record that the blocks before it left, and appends the rest as it
// came. The minimiser's messages and the dots go to standard output at their pairs.
bool entregar_bloque(void* contexto, const BloqueTexto& b) {
    Resultados* r = static_cast<Resultados*>(contexto);
    int i = b.i, j = b.j;
    long long aviso = 0;
    const auto siguiente = [&] {
        if (++j == r->L) {
            ++i;
            j = i + 1;
        }
    };
    for (long long k = 0; k < b.sin_registro; ++k) {
        if (aviso < b.pares_con_avisos && b.avisos[2 * aviso] == k) imprimir_avisos_brent(b.avisos[2 * aviso++ + 1]);
        escribir_entrada(r->archivos.lista(), r->archivos.detalle(), i, j, b.primeros[k], &r->registro);
        avanzar_par(r, j);
        siguiente();
    }
    std::fwrite(b.lista, 1, b.largo_lista, r->archivos.lista());
    std::fwrite(b.detalle, 1, b.largo_detalle, r->archivos.detalle());
    if (b.con_registro) r->registro = b.registro;
    // Only the row ends and the pairs with messages need a stop on the way through the rest.
    for (long long k = b.sin_registro; k < b.n;) {
        const long long fin_fila = k + (r->L - 1 - j);
        long long hasta = fin_fila < b.n - 1 ? fin_fila : b.n - 1;
        if (aviso < b.pares_con_avisos && b.avisos[2 * aviso] < hasta) hasta = b.avisos[2 * aviso];
        const long long salto = hasta - k;
        r->hechos += salto;
        j += static_cast<int>(salto);
        k = hasta;
        if (aviso < b.pares_con_avisos && b.avisos[2 * aviso] == k) imprimir_avisos_brent(b.avisos[2 * aviso++ + 1]);
        avanzar_par(r, j);
        siguiente();
        ++k;
    }
    const Seguimiento* seg = r->seguimiento;
    if (seg != nullptr && seg->avanzar != nullptr) seg->avanzar(seg->contexto, r->hechos);
    return !hubo_error(r);
}

// A failed write or close leaves no result that could pass for a complete one: the files'
// owner removes both on the way out.
[[noreturn]] void abandonar(Resultados* r) {
    lanzar_error("\nError: no se pudieron escribir los resultados (%s); se han borrado '%s' y '%s'.\n",
                 motivo_error(r->error_escritura).c_str(), r->archivos.nombre_lista().c_str(),
                 r->archivos.nombre_detalle().c_str());
}

// The engine of a run: one of the two kinds, the other null.
struct Motor {
    CalculoPares pares = nullptr;
    CalculoBloques bloques = nullptr;
};

// Every pair into the created files, then both closed; a failure removes them and ends the run.
void escribir_pares(Motor motor, Resultados* rr) {
    Resultados& r = *rr;
    const Seguimiento* seg = r.seguimiento;
    if (seg != nullptr && seg->empezar != nullptr)
        seg->empezar(seg->contexto, r.L, r.archivos.nombre_lista(), r.archivos.nombre_detalle());
    errno = 0;
    const bool completo = motor.pares != nullptr ? motor.pares(r.L, entregar_par, &r)
                                                 : motor.bloques(r.L, formatear_entrada, entregar_bloque, &r);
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

void preguntar_y_escribir(Motor motor, const Seguimiento* seguimiento) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    std::fputs("Fichero de escritura de la matriz de distancias (sin extension): ", stdout);
    while (!r.archivos.crear(preguntar_palabra("el nombre de los archivos de resultados"))) {
    }
    escribir_pares(motor, &r);
}

void escribir_con_nombre(Motor motor, const std::string& base, const Seguimiento* seguimiento) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    if (!r.archivos.crear(base, false)) {
        if (r.archivos.error() == EEXIST)
            lanzar_error("anillos: el archivo '%s' ya existe; elija otro nombre de resultados (no se "
                         "sobrescribe ninguno).\n",
                         r.archivos.tomado().c_str());
        lanzar_error("No se ha escrito ningun resultado.\n");
    }
    escribir_pares(motor, &r);
}

}  // namespace

void escribir_archivo(CalculoPares calcular, const Seguimiento* seguimiento) {
    preguntar_y_escribir({calcular, nullptr}, seguimiento);
}

void escribir_archivo(CalculoBloques calcular, const Seguimiento* seguimiento) {
    preguntar_y_escribir({nullptr, calcular}, seguimiento);
}

void escribir_resultados(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento) {
    escribir_con_nombre({calcular, nullptr}, base, seguimiento);
}

void escribir_resultados(CalculoBloques calcular, const std::string& base, const Seguimiento* seguimiento) {
    escribir_con_nombre({nullptr, calcular}, base, seguimiento);
}
