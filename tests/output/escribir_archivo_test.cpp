// The writer from a fake engine: whatever blocks the pairs come in, with or without text, the
// files hold every entry with the record that a one-thread run carries, and standard output
// shows every deferred minimiser message at its pair, before that row's dot.
#include "output/escribir_archivo.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "output/entrada_par.hpp"
#include "pares/entrada_par.hpp"
#include "pares/orden_pares.hpp"
#include "state/estado.hpp"
#include "support/ejecucion.hpp"
#include "support/estado_de_prueba.hpp"

using namespace anillos;

namespace {

constexpr int L = 7;  // 21 pairs

// What the fake engine hands on: a script of results and how to cut and format them.
struct Guion {
    std::vector<ResultadoPar> resultados;  // in pair order
    long long por_bloque = 1;
    bool con_texto = false;  // format the entries after a block's first record, as the ranks of an MPI job do
} guion;

ResultadoPar par(float d, int u, int avisos) {
    ResultadoPar r{d, 0.25f * static_cast<float>(u), u, u & 1, (u >> 1) & 1, (u >> 2) & 1, avisos};
    return r;
}

// Pairs without a candidate (d = 10000) at block starts and inside, messages at row ends,
// at block starts and inside the formatted part.
std::vector<ResultadoPar> resultados_de_prueba() {
    std::vector<ResultadoPar> r;
    for (int q = 0; q < pares_de(L); ++q) {
        const bool sin_candidato = q % 4 == 0 || q % 7 == 3;
        const int avisos = q % 5 == 0 ? 1 : (q % 6 == 5 ? 2 : 0);
        r.push_back(par(sin_candidato ? 10000.0f : 0.01f * static_cast<float>(q + 1), q % 6, avisos));
    }
    return r;
}

bool motor_falso(int n, EntregaBloque entregar, void* contexto) {
    EXPECT_EQ(n, L);
    std::vector<char> lista, detalle;
    int i = 0, j = 1;
    for (long long q = 0; q < pares_de(n); q += guion.por_bloque) {
        BloquePares b;
        b.i = i;
        b.j = j;
        b.n = std::min<long long>(guion.por_bloque, pares_de(n) - q);
        b.resultados = guion.resultados.data() + q;
        b.sin_texto = b.n;
        lista.clear();
        detalle.clear();
        if (guion.con_texto) {
            bool con_registro = false;
            ResultadoPar registro{};
            int ii = i, jj = j;
            for (long long k = 0; k < b.n; ++k) {
                const ResultadoPar& r = b.resultados[k];
                if (fija_registro(r)) {
                    registro = r;
                    if (!con_registro) b.sin_texto = k;
                    con_registro = true;
                }
                if (con_registro) {
                    char l[largo_lista_max], d[largo_detalle_max];
                    unsigned ll = 0, ld = 0;
                    formatear_entrada(ii, jj, r, registro, l, &ll, d, &ld);
                    lista.insert(lista.end(), l, l + ll);
                    detalle.insert(detalle.end(), d, d + ld);
                }
                siguiente_par(n, &ii, &jj);
            }
            b.lista = lista.data();
            b.largo_lista = lista.size();
            b.detalle = detalle.data();
            b.largo_detalle = detalle.size();
        }
        if (!entregar(contexto, b)) return false;
        avanzar_pares(n, b.n, &i, &j);
    }
    return true;
}

// What a one-thread run writes and prints for the same results.
struct Esperado {
    std::string lista, detalle, consola;
};

Esperado esperado(const std::vector<ResultadoPar>& resultados) {
    Esperado e;
    std::FILE* lista = std::tmpfile();
    std::FILE* detalle = std::tmpfile();
    ResultadoPar registro{};
    int i = 0, j = 1;
    for (const ResultadoPar& r : resultados) {
        anotar_registro(r, &registro);
        escribir_entrada(lista, detalle, i, j, r, registro);
        for (int k = 0; k < r.avisos; ++k) e.consola += "Too many iterations in brent";
        if (j == L - 1) e.consola += '.';
        siguiente_par(L, &i, &j);
    }
    e.consola += '.';  // the last ring's
    for (auto [f, s] : {std::pair{lista, &e.lista}, std::pair{detalle, &e.detalle}}) {
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) *s += static_cast<char>(c);
        std::fclose(f);
    }
    return e;
}

TEST(Writer, EveryBlockingGivesTheFilesAndMessagesOfOneThread) {
    EstadoDePrueba estado(6, L);
    for (int k = 0; k < L; ++k) std::snprintf(ranura_nombre(k), 212, "anillo_%d;", k);
    leidas = L;
    guion.resultados = resultados_de_prueba();
    const Esperado e = esperado(guion.resultados);
    ASSERT_NE(e.consola.find("Too many iterations in brent."), std::string::npos) << "no message at a row's end";
    for (const bool con_texto : {false, true})
        for (const long long por_bloque : {1LL, 3LL, 8LL, 21LL}) {
            const std::string que =
                std::string(con_texto ? "with" : "without") + " text, blocks of " + std::to_string(por_bloque);
            guion.con_texto = con_texto;
            guion.por_bloque = por_bloque;
            CarpetaTemporal carpeta;
            const std::string base = (carpeta / "res").string();
            testing::internal::CaptureStdout();
            escribir_resultados(motor_falso, base, nullptr);
            std::fflush(stdout);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), e.consola) << que;
            EXPECT_EQ(carpeta.leer("res.txt"), e.lista) << que;
            EXPECT_EQ(carpeta.leer("res_detalle.txt"), e.detalle) << que;
        }
}

}  // namespace
