// The writer's own rate, with no computation, in pairs per second: entries formatted and
// written by one process (anillos), the binary files and the nearest rings instead, entries only formatted (the cost on every rank of
// anillos-mpi) and text formatted elsewhere only appended in pair order (rank 0 of anillos-mpi).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output/binarios.hpp"
#include "output/entrada_par.hpp"
#include "output/escribir_archivo.hpp"
#include "pares/entrada_par.hpp"
#include "pares/orden_pares.hpp"
#include "state/estado.hpp"
#include "state/memoria.hpp"

using namespace anillos;

namespace {

constexpr int anillos = 2000;  // 1,999,000 pairs per pass

// Names as anillos-cif writes them: the COD number and the six atoms of the ring.
void llenar_nombres() {
    nombres = reservar<char>(static_cast<std::size_t>(anillos) * static_cast<std::size_t>(long_max_nombre), "nombres");
    for (int k = 0; k < anillos; ++k) {
        char nombre[64];
        const int n = std::snprintf(nombre, sizeof nombre, "COD%07d_C%d-C%d-N%d-C%d-O%d-C%d;", 1500000 + 37 * k,
                                    k % 9 + 1, k % 7 + 2, k % 5 + 3, k % 8 + 4, k % 3 + 5, k % 6 + 6);
        std::memcpy(nombres + static_cast<std::size_t>(k) * static_cast<std::size_t>(long_max_nombre), nombre,
                    static_cast<std::size_t>(n));
    }
    leidas = anillos;
}

// Distances and angles that vary in their digits, as real ones do.
ResultadoPar resultado_de(int i, int j) {
    ResultadoPar r{0.0f, 0.0f, 0, 0, 0, 0, 0};
    r.d = static_cast<float>((i * 7919 + j * 104729) % 100000) * 1e-5f;
    r.gamma = static_cast<float>((i * 31 + j * 17) % 62832) * 1e-4f;
    r.u = j % 6;
    r.v = i & 1;
    r.a = j & 1;
    r.b = (i + j) & 1;
    return r;
}

// Rates carry their "/s" from the library: "pares=1.2M/s", "bytes=258M/s".
void contar_tasas(benchmark::State& estado, std::int64_t pares, std::int64_t bytes) {
    estado.counters["pares"] = benchmark::Counter(static_cast<double>(pares), benchmark::Counter::kIsRate);
    estado.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kIsRate);
    estado.counters["bytes/par"] = static_cast<double>(bytes) / static_cast<double>(pares);
}

void BM_escritura(benchmark::State& estado) {
    llenar_nombres();
    char plantilla[] = "/tmp/anillos_escritura_XXXXXX";
    const char* carpeta = mkdtemp(plantilla);
    if (carpeta == nullptr) {
        estado.SkipWithError("no temporary folder");
        return;
    }
    const std::string lista_nombre = std::string(carpeta) + "/res.txt";
    const std::string detalle_nombre = std::string(carpeta) + "/res_detalle.txt";
    static char buffer_lista[1 << 16], buffer_detalle[1 << 16];
    std::int64_t pares = 0, bytes = 0;
    for (auto _ : estado) {
        std::FILE* lista = std::fopen(lista_nombre.c_str(), "w");
        std::FILE* detalle = std::fopen(detalle_nombre.c_str(), "w");
        std::setvbuf(lista, buffer_lista, _IOFBF, sizeof buffer_lista);
        std::setvbuf(detalle, buffer_detalle, _IOFBF, sizeof buffer_detalle);
        ResultadoPar registro{};
        for (int i = 0; i < anillos; ++i)
            for (int j = i + 1; j < anillos; ++j) {
                const ResultadoPar r = resultado_de(i, j);
                anotar_registro(r, &registro);
                escribir_entrada(lista, detalle, i, j, r, registro);
            }
        bytes += std::ftell(lista) + std::ftell(detalle);
        std::fclose(lista);
        std::fclose(detalle);
        pares += static_cast<std::int64_t>(anillos) * (anillos - 1) / 2;
    }
    std::remove(lista_nombre.c_str());
    std::remove(detalle_nombre.c_str());
    rmdir(carpeta);
    liberar_bloque(nombres);
    nombres = nullptr;
    contar_tasas(estado, pares, bytes);
}
BENCHMARK(BM_escritura)->Unit(benchmark::kMillisecond)->UseRealTime();

// The binary files instead: every pair's float and 12-byte record appended and offered to the
// table of the 10 nearest rings of every ring, whose file is written at the end.
void BM_binarios(benchmark::State& estado) {
    char plantilla[] = "/tmp/anillos_binarios_XXXXXX";
    const char* carpeta = mkdtemp(plantilla);
    if (carpeta == nullptr) {
        estado.SkipWithError("no temporary folder");
        return;
    }
    const std::string nombres_npy[3] = {std::string(carpeta) + "/res.npy", std::string(carpeta) + "/res_detalle.npy",
                                        std::string(carpeta) + "/res_vecinos.npy"};
    static char buffers[3][1 << 16];
    std::int64_t pares = 0, bytes = 0;
    for (auto _ : estado) {
        SalidaBinaria s;
        std::FILE** archivos[3] = {&s.matriz, &s.detalle, &s.vecinos};
        for (int k = 0; k < 3; ++k) {
            *archivos[k] = std::fopen(nombres_npy[k].c_str(), "w");
            std::setvbuf(*archivos[k], buffers[k], _IOFBF, sizeof buffers[k]);
        }
        s.L = anillos;
        s.K = 10;
        empezar_binaria(&s);
        ResultadoPar registro{};
        for (int i = 0; i < anillos; ++i)
            for (int j = i + 1; j < anillos; ++j) {
                const ResultadoPar r = resultado_de(i, j);
                anotar_registro(r, &registro);
                anotar_binaria(&s, i, j, r, registro);
            }
        terminar_binaria(&s);
        for (std::FILE** f : archivos) {
            bytes += std::ftell(*f);
            std::fclose(*f);
        }
        pares += static_cast<std::int64_t>(anillos) * (anillos - 1) / 2;
    }
    for (const std::string& n : nombres_npy) std::remove(n.c_str());
    rmdir(carpeta);
    contar_tasas(estado, pares, bytes);
}
BENCHMARK(BM_binarios)->Unit(benchmark::kMillisecond)->UseRealTime();

// Formatting alone, as each rank of anillos-mpi does for the pairs it computes.
void BM_formato(benchmark::State& estado) {
    llenar_nombres();
    char lista[largo_lista_max], detalle[largo_detalle_max];
    unsigned largo_lista = 0, largo_detalle = 0;
    std::int64_t pares = 0;
    for (auto _ : estado) {
        for (int i = 0; i < anillos; ++i)
            for (int j = i + 1; j < anillos; ++j) {
                const ResultadoPar r = resultado_de(i, j);
                formatear_entrada(i, j, r, r, lista, &largo_lista, detalle, &largo_detalle);
                benchmark::DoNotOptimize(lista);
                benchmark::DoNotOptimize(detalle);
            }
        pares += static_cast<std::int64_t>(anillos) * (anillos - 1) / 2;
    }
    liberar_bloque(nombres);
    nombres = nullptr;
    // "pares=2.4M/s" and the time of one pair in seconds with its prefix: "por_par=407n".
    estado.counters["pares"] = benchmark::Counter(static_cast<double>(pares), benchmark::Counter::kIsRate);
    estado.counters["por_par"] = benchmark::Counter(static_cast<double>(pares),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_formato)->Unit(benchmark::kMillisecond)->UseRealTime();

// One block of results and text formatted once and delivered over and over, as the ranks'
// blocks reach rank 0 of anillos-mpi: the writer only passes every pair on and appends the
// bytes.
constexpr long long pares_bloque = 7680;  // the largest block of a 15-thread rank
std::string texto_lista, texto_detalle;
std::vector<ResultadoPar> resultados_bloque;

bool bloques_hechos(int L, EntregaBloque entregar, void* contexto) {
    const long long total = pares_de(L);
    BloquePares b;
    b.resultados = resultados_bloque.data();
    b.lista = texto_lista.data();
    b.largo_lista = texto_lista.size();
    b.detalle = texto_detalle.data();
    b.largo_detalle = texto_detalle.size();
    for (long long q = 0; q < total; q += b.n) {
        b.n = total - q < pares_bloque ? total - q : pares_bloque;
        if (b.n < pares_bloque) b.largo_lista = b.largo_detalle = 0;  // the short last block: no text
        if (!entregar(contexto, b)) return false;
        avanzar_pares(L, b.n, &b.i, &b.j);
    }
    return true;
}

void BM_anexado(benchmark::State& estado) {
    llenar_nombres();
    texto_lista.clear();
    texto_detalle.clear();
    resultados_bloque.clear();
    char lista[largo_lista_max], detalle[largo_detalle_max];
    unsigned largo_lista = 0, largo_detalle = 0;
    for (long long q = 0; q < pares_bloque; ++q) {
        const ResultadoPar r = resultado_de(static_cast<int>(q % 997), static_cast<int>(q % 991 + 1000));
        formatear_entrada(static_cast<int>(q % 997), static_cast<int>(q % 991 + 1000), r, r, lista, &largo_lista,
                          detalle, &largo_detalle);
        resultados_bloque.push_back(r);
        texto_lista.append(lista, largo_lista);
        texto_detalle.append(detalle, largo_detalle);
    }
    char plantilla[] = "/tmp/anillos_anexado_XXXXXX";
    const char* carpeta = mkdtemp(plantilla);
    if (carpeta == nullptr) {
        estado.SkipWithError("no temporary folder");
        return;
    }
    Seguimiento sin_puntos;
    sin_puntos.puntos = false;
    std::int64_t pares = 0, bytes = 0;
    int vuelta = 0;
    for (auto _ : estado) {
        const std::string base = std::string(carpeta) + "/res" + std::to_string(vuelta++);
        escribir_resultados(bloques_hechos, base, &sin_puntos);
        estado.PauseTiming();
        pares += static_cast<std::int64_t>(anillos) * (anillos - 1) / 2;
        for (const char* final : {".txt", "_detalle.txt"}) {
            const std::string archivo = base + final;
            std::FILE* f = std::fopen(archivo.c_str(), "r");
            std::fseek(f, 0, SEEK_END);
            bytes += std::ftell(f);
            std::fclose(f);
            std::remove(archivo.c_str());
        }
        estado.ResumeTiming();
    }
    rmdir(carpeta);
    liberar_bloque(nombres);
    nombres = nullptr;
    contar_tasas(estado, pares, bytes);
}
BENCHMARK(BM_anexado)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
