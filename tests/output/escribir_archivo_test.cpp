// The writer from a fake engine: whatever blocks the pairs come in, with or without text, the
// files hold every entry with the record that a one-thread run carries, and standard output
// shows every deferred minimiser message at its pair, before that row's dot. The blocks with
// text come formatted here or through the real blocks of a rank of an MPI job (taken in,
// computed, packed into their message and read back as rank 0 reads them); the blocks
// without text also through the OpenMP engine on four threads.
#include "output/escribir_archivo.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/bloques_pares.hpp"
#include "engine/pares.hpp"
#include "output/entrada_par.hpp"
#include "output/npy.hpp"
#include "output/vecinos.hpp"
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
    // The entries after a block's first record formatted here, as the ranks of an MPI job do,
    // or by a rank's own blocks.
    bool con_texto = false;
    bool por_taller = false;
    bool por_hilos = false;    // the pairs through the OpenMP engine, on four threads
    bool texto_pedido = true;  // whether the writer asked for the text (texto_de_entradas) during the run
} guion;

// The script's pair (i, j), as the rank's threads compute it.
ResultadoPar par_del_guion(int i, int j) {
    return guion.resultados[static_cast<std::size_t>(i * (2 * L - i - 1) / 2 + (j - i - 1))];
}

// Block q0 .. q0+n-1 through the blocks of a rank: computed, packed and read back.
BloquePares por_un_rango(std::int64_t q0, std::int64_t n, int i, int j, std::vector<char>* mensaje,
                         std::vector<ResultadoPar>* resultados) {
    TallerPares taller;
    taller.L = L;
    taller.calcular = par_del_guion;
    EXPECT_TRUE(tomar_bloque(&taller, q0, n));
    while (calcular_algunos_pares(&taller)) {
    }
    const int lugar = bloque_completo(&taller);
    EXPECT_GE(lugar, 0);
    empaquetar_bloque(&taller, lugar, mensaje);
    soltar_bloque(&taller, lugar);
    return leer_bloque(*mensaje, i, j, resultados);
}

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
    if (guion.por_hilos) return calcular_pares_con(par_del_guion, n, entregar, contexto);
    guion.texto_pedido = texto_de_entradas;
    std::vector<char> lista, detalle, mensaje;
    std::vector<ResultadoPar> resultados;
    int i = 0, j = 1;
    for (long long q = 0; q < pares_de(n); q += guion.por_bloque) {
        if (guion.por_taller) {
            const BloquePares b =
                por_un_rango(q, std::min<long long>(guion.por_bloque, pares_de(n) - q), i, j, &mensaje, &resultados);
            if (!entregar(contexto, b)) return false;
            avanzar_pares(n, b.n, &i, &j);
            continue;
        }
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
    EstadoDePrueba estado(6, L, {1}, 4);
    omp_set_num_threads(4);
    for (int k = 0; k < L; ++k) std::snprintf(ranura_nombre(k), 212, "anillo_%d;", k);
    leidas = L;
    guion.resultados = resultados_de_prueba();
    const Esperado e = esperado(guion.resultados);
    ASSERT_NE(e.consola.find("Too many iterations in brent."), std::string::npos) << "no message at a row's end";
    for (const int forma : {0, 1, 2, 3})
        for (const long long por_bloque : {1LL, 3LL, 8LL, 21LL}) {
            if (forma == 3 && por_bloque > 1) continue;  // the engine cuts its own blocks
            const char* formas[] = {"without text", "with text", "through a rank's blocks",
                                    "through the OpenMP engine"};
            const std::string que = std::string(formas[forma]) + ", blocks of " + std::to_string(por_bloque);
            guion.con_texto = forma == 1;
            guion.por_taller = forma == 2;
            guion.por_hilos = forma == 3;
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

// The binary files hold every float as the engine gave it and the record the report shows,
// whatever the blocks, with the text files or without them.
TEST(Writer, BinaryFilesHoldTheEnginesFloats) {
    EstadoDePrueba estado(6, L);
    for (int k = 0; k < L; ++k) std::snprintf(ranura_nombre(k), 212, "anillo_%d;", k);
    leidas = L;
    guion.resultados = resultados_de_prueba();
    // Floats that no five-decimal text tells apart.
    guion.resultados[1].d = std::numeric_limits<float>::denorm_min();
    guion.resultados[2].d = std::nextafter(0.5f, 1.0f);
    guion.resultados[5].d = 0.5f;
    std::vector<float> d;
    for (const ResultadoPar& r : guion.resultados) d.push_back(r.d);
    const int K = 3;
    std::vector<std::int32_t> indices(static_cast<std::size_t>(L) * K);
    std::vector<float> distancias(indices.size());
    vecinos_de_condensada(L, K, d.data(), indices.data(), distancias.data());
    std::string esperado_matriz = cabecera_npy(dtype_matriz, {pares_de(L)}),
                esperado_detalle = cabecera_npy(dtype_detalle, {pares_de(L)}),
                esperado_vecinos = cabecera_npy(dtype_vecinos, {L, K});
    ResultadoPar registro{};
    for (const ResultadoPar& r : guion.resultados) {
        anotar_registro(r, &registro);
        unsigned char b[12];
        poner_f4(b, r.d);
        esperado_matriz.append(reinterpret_cast<const char*>(b), 4);
        poner_detalle(b, r.d, registro.u + 1, registro.v, registro.a, registro.b, registro.gamma);
        esperado_detalle.append(reinterpret_cast<const char*>(b), 12);
    }
    for (std::size_t q = 0; q < indices.size(); ++q) {
        unsigned char b[8];
        poner_i4(b, indices[q]);
        poner_f4(b + 4, distancias[q]);
        esperado_vecinos.append(reinterpret_cast<const char*>(b), 8);
    }
    for (const bool texto : {true, false})
        for (const long long por_bloque : {1LL, 8LL}) {
            const std::string que =
                std::string(texto ? "with" : "without") + " text, blocks of " + std::to_string(por_bloque);
            guion.con_texto = true;
            guion.por_taller = guion.por_hilos = false;
            guion.por_bloque = por_bloque;
            CarpetaTemporal carpeta;
            SalidasPedidas pedidas;
            pedidas.lista = pedidas.detalle = texto;
            pedidas.matriz_npy = pedidas.detalle_npy = true;
            pedidas.vecinos = K;
            pedidas.datos = "datos.txt";
            testing::internal::CaptureStdout();
            escribir_resultados(motor_falso, (carpeta / "res").string(), nullptr, &pedidas);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(carpeta.leer("res.npy"), esperado_matriz) << que;
            EXPECT_EQ(carpeta.leer("res_detalle.npy"), esperado_detalle) << que;
            EXPECT_EQ(carpeta.leer("res_vecinos.npy"), esperado_vecinos) << que;
            EXPECT_TRUE(carpeta.existe("res.json")) << que;
            EXPECT_EQ(carpeta.existe("res.txt"), texto) << que;
            EXPECT_EQ(carpeta.existe("res_detalle.txt"), texto) << que;
            EXPECT_EQ(guion.texto_pedido, texto) << que;
            EXPECT_TRUE(texto_de_entradas) << "the engine's text is asked for again after the run";
        }
}

}  // namespace
