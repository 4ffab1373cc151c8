// Under mpirun: pairs whose searches find no candidate below the starting distance, spread
// over many blocks of several ranks, print the previous pair's record in pair order, exactly
// as the one-thread engine and the writer print them.
#include <mpi.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "engine/pares.hpp"
#include "engine/pares_mpi.hpp"
#include "engine/trabajo_mpi.hpp"
#include "output/entrada_par.hpp"
#include "state/estado.hpp"
#include "superposition/matrices.hpp"

namespace {

constexpr int L = 36;  // 630 pairs: about twenty blocks on four ranks

struct Salida {
    std::FILE* lista;
    std::FILE* detalle;
    ResultadoPar registro;
    std::string avisos;  // the minimiser's messages of each pair, which must travel with it
};

bool a_archivos(void* contexto, int i, int j, const ResultadoPar& r) {
    Salida* s = static_cast<Salida*>(contexto);
    escribir_entrada(s->lista, s->detalle, i, j, r, &s->registro);
    if (r.avisos != 0) s->avisos += std::to_string(i) + " " + std::to_string(j) + ": " + std::to_string(r.avisos) + "\n";
    return true;
}

std::string contenido(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// Puckered hexagons written straight into If; every seventh is not-a-number, so none of its
// pairs has a candidate below 10000 and each shows the record of the pair before it.
void llenar_anillos() {
    std::mt19937 azar(11);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    for (int k = 0; k < L; ++k) {
        std::snprintf(ranura_nombre(k), 212, "m%d;", k);
        for (int a = 0; a < 6; ++a) {
            const double t = a * 3.14159265358979 / 3;
            float* atomo = ranura_molecula(k) + 3 * a;
            atomo[0] = k % 7 == 3 ? std::nanf("") : static_cast<float>(std::sin(t)) + u(azar);
            atomo[1] = static_cast<float>(std::cos(t)) + u(azar);
            atomo[2] = u(azar);
        }
    }
    leidas = L;
}

std::string calcular(CalculoPares motor) {
    Salida s{std::tmpfile(), std::tmpfile(), {}, {}};
    if (!motor(L, a_archivos, &s)) return "stopped";
    const std::string lista = contenido(s.lista);
    return lista + contenido(s.detalle) + "avisos:\n" + s.avisos;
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
        N = 6;
        max = L;
        size_s = 1;
        reservar_estado(hilos_pares());
        S[0] = 4;
        construir_matrices();
        llenar_anillos();
        omp_set_num_threads(1);
        const std::string uno = calcular(calcular_pares);
        omp_set_num_threads(hilos_reservados());
        const std::string todos = calcular(calcular_pares_mpi);
        std::size_t sin_candidato = 0;
        for (std::size_t p = uno.find("d: 10000.00000"); p != std::string::npos; p = uno.find("d: 10000.00000", p + 1))
            ++sin_candidato;
        if (uno != todos) {
            std::fprintf(stderr, "%d ranks: the output differs from one thread's\n", procesos_mpi());
            estado = 1;
        } else if (sin_candidato < 50) {
            std::fprintf(stderr, "only %zu pairs without a candidate: the case is not tested\n", sin_candidato);
            estado = 1;
        } else {
            const std::size_t con_aviso =
                static_cast<std::size_t>(std::count(uno.begin() + static_cast<long>(uno.find("avisos:\n")), uno.end(), '\n')) - 1;
            std::printf("%d ranks: the same bytes as one thread; %zu pairs without a candidate, %zu with the "
                        "minimiser's message\n",
                        procesos_mpi(), sin_candidato, con_aviso);
        }
    } else {
        recibir_datos_mpi(hilos_pares());
        construir_matrices();
        trabajar_pares_mpi(leidas);
    }
    liberar_estado();
    MPI_Finalize();
    return estado;
}
