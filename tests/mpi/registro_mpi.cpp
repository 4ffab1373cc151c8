// Under mpirun: pairs whose searches find no candidate below the starting distance, spread
// over many blocks of several ranks and often at a block's start, show the previous pair's
// record; the writer, appending the text the ranks formatted, writes the same files and the
// same standard output (the minimiser's messages and the dots) as the one-thread engine.
#include <mpi.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/pares.hpp"
#include "engine/pares_mpi.hpp"
#include "engine/trabajo_mpi.hpp"
#include "output/escribir_archivo.hpp"
#include "state/estado.hpp"
#include "support/anillos_en_memoria.hpp"

using namespace anillos;

namespace {

constexpr int L = 48;  // 1128 pairs: a few dozen blocks on four ranks

// The MPI engine, counting the blocks that start with pairs that need an earlier block's record.
struct Recuento {
    EntregaBloque entregar;
    void* contexto;
    int bloques, al_borde;
} recuento;

bool contar(void* contexto, const BloquePares& b) {
    (void)contexto;
    ++recuento.bloques;
    if (b.sin_texto > 0) ++recuento.al_borde;
    return recuento.entregar(recuento.contexto, b);
}

bool motor_contado(int n, EntregaBloque entregar, void* contexto) {
    recuento = {entregar, contexto, 0, 0};
    return calcular_pares_mpi(n, contar, nullptr);
}

std::string leer(const std::string& archivo) {
    std::ifstream f(archivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Both files of a base name and what the run printed on standard output.
std::string ejecutar(CalculoPares motor, const std::string& base) {
    const std::string consola = base + ".consola";
    std::fflush(stdout);
    const int guardado = dup(STDOUT_FILENO);
    if (std::freopen(consola.c_str(), "w", stdout) == nullptr) std::abort();
    escribir_resultados(motor, base, nullptr);
    std::fflush(stdout);
    dup2(guardado, STDOUT_FILENO);
    close(guardado);
    return leer(base + ".txt") + "--\n" + leer(base + "_detalle.txt") + "--\n" + leer(consola);
}

}  // namespace

int main(int argc, char** argv) {
    const char* motivo = nullptr;
    if (!iniciar_mpi(&argc, &argv, &motivo)) {
        std::fputs(motivo, stderr);
        return 1;
    }
    int estado = 0;
    if (rango_mpi() == 0) {
        char plantilla[] = "/tmp/registro_mpi_XXXXXX";
        const std::string carpeta = mkdtemp(plantilla);
        const int inicio = 4;
        preparar_estado(6, L, &inicio, 1, hilos_pares());
        // Every third ring has no distance.
        llenar_hexagonos(L, 11, [](int k) { return k % 3 == 1; });
        omp_set_num_threads(1);
        const std::string uno = ejecutar(calcular_pares, carpeta + "/uno");
        omp_set_num_threads(hilos_reservados());
        const std::string todos = ejecutar(motor_contado, carpeta + "/todos");
        std::size_t sin_candidato = 0;
        for (std::size_t p = uno.find("d: 10000.00000"); p != std::string::npos; p = uno.find("d: 10000.00000", p + 1))
            ++sin_candidato;
        if (uno != todos) {
            std::fprintf(stderr, "%d ranks: the output differs from one thread's (kept in %s)\n", procesos_mpi(),
                         carpeta.c_str());
            estado = 1;
        } else if (sin_candidato < 300 || recuento.al_borde < 3) {
            std::fprintf(stderr,
                         "%zu pairs without a candidate, %d of %d blocks start with one: the case is not tested\n",
                         sin_candidato, recuento.al_borde, recuento.bloques);
            estado = 1;
        } else {
            std::printf(
                "%d ranks: the same bytes as one thread; %zu pairs without a candidate, %d of %d blocks "
                "start with one\n",
                procesos_mpi(), sin_candidato, recuento.al_borde, recuento.bloques);
        }
        if (estado == 0)
            for (const char* f : {"uno", "todos"})
                for (const char* e : {".txt", "_detalle.txt", ".consola"}) std::remove((carpeta + "/" + f + e).c_str());
        if (estado == 0) rmdir(carpeta.c_str());
    } else {
        recibir_datos_mpi(hilos_pares());
        trabajar_pares_mpi(leidas);
    }
    liberar_estado();
    MPI_Finalize();
    return estado;
}
