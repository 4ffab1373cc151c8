// The writer's own rate: pair entries formatted and written to the two result files, with
// no computation, in pairs per second and megabytes per second of text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/entrada_par.hpp"
#include "state/estado.hpp"
#include "state/memoria.hpp"

namespace {

constexpr int anillos = 2000;  // 1,999,000 pairs per pass

// Names as anillos-cif writes them: the COD number and the six atoms of the ring.
void llenar_nombres() {
    nombres = reservar<char>(static_cast<std::size_t>(anillos) * static_cast<std::size_t>(long_max_nombre), "nombres");
    for (int k = 0; k < anillos; ++k) {
        char nombre[64];
        const int n = std::snprintf(nombre, sizeof nombre, "COD%07d_C%d-C%d-N%d-C%d-O%d-C%d;", 1500000 + 37 * k, k % 9 + 1,
                                    k % 7 + 2, k % 5 + 3, k % 8 + 4, k % 3 + 5, k % 6 + 6);
        std::memcpy(nombres + static_cast<std::size_t>(k) * static_cast<std::size_t>(long_max_nombre), nombre,
                    static_cast<std::size_t>(n));
    }
    leidas = anillos;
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
        ResultadoPar r{0.0f, 0.0f, 0, 0, 0, 0, 0};
        for (int i = 0; i < anillos; ++i)
            for (int j = i + 1; j < anillos; ++j) {
                // Distances and angles that vary in their digits, as real ones do.
                r.d = static_cast<float>((i * 7919 + j * 104729) % 100000) * 1e-5f;
                r.gamma = static_cast<float>((i * 31 + j * 17) % 62832) * 1e-4f;
                r.u = j % 6;
                r.v = i & 1;
                r.a = j & 1;
                r.b = (i + j) & 1;
                escribir_entrada(lista, detalle, i, j, r, &registro);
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
    estado.counters["pares/s"] = benchmark::Counter(static_cast<double>(pares), benchmark::Counter::kIsRate);
    estado.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) * 1e-6, benchmark::Counter::kIsRate);
    estado.counters["bytes/par"] = static_cast<double>(bytes) / static_cast<double>(pares);
}
BENCHMARK(BM_escritura)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
