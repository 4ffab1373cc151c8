// The results: the distance list "<base>.txt" and the detail report "<base>_detalle.txt".
#include "output/escribir_archivo.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/dialogo.hpp"
#include "output/archivos_resultado.hpp"
#include "output/entrada_par.hpp"
#include "output/motivo_error.hpp"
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

bool entregar_par(void* contexto, int i, int j, const ResultadoPar& par) {
    Resultados* r = static_cast<Resultados*>(contexto);
    imprimir_avisos_brent(par.avisos);
    escribir_entrada(r->archivos.lista(), r->archivos.detalle(), i, j, par, &r->registro);
    if (j == r->L - 1) {
        std::fputc('.', stdout);
        std::fflush(stdout);
        return !hubo_error(r);
    }
    return true;
}

// A failed write or close leaves no result that could pass for a complete one: the files'
// owner removes both on the way out.
[[noreturn]] void abandonar(Resultados* r) {
    lanzar_error("\nError: no se pudieron escribir los resultados (%s); se han borrado '%s' y '%s'.\n",
                 motivo_error(r->error_escritura).c_str(), r->archivos.nombre_lista().c_str(),
                 r->archivos.nombre_detalle().c_str());
}

}  // namespace

void escribir_archivo(CalculoPares calcular) {
    Resultados r;
    r.L = leidas;
    std::fputs("Fichero de escritura de la matriz de distancias (sin extension): ", stdout);
    while (!r.archivos.crear(preguntar_palabra("el nombre de los archivos de resultados"))) {
    }

    errno = 0;
    const bool completo = calcular(r.L, entregar_par, &r);
    if (!completo || hubo_error(&r)) abandonar(&r);
    std::fputc('.', stdout);  // the last molecule has no pair of its own
    std::fflush(stdout);
    if (const int e = r.archivos.cerrar(); e != 0) anotar_error(&r, e);
    if (r.error_escritura != 0) abandonar(&r);
    r.archivos.confirmar();
}
