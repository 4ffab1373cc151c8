// Cost of reading a large data file: 100,000 six-rings read and normalised from memory, with
// the time per file and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/registros.hpp"
#include "state/estado.hpp"

using namespace anillos;

namespace {

constexpr int anillos = 100000;

// A fixed sequence of pseudo-random numbers (splitmix64), the same on every machine.
class Azar {
public:
    explicit Azar(std::uint64_t semilla) : estado_(semilla) {}
    double uniforme(double desde, double hasta) {
        return desde + (hasta - desde) * static_cast<double>(siguiente() >> 11) * 0x1.0p-53;
    }
    int entero(int cuantos) { return static_cast<int>(siguiente() % static_cast<std::uint64_t>(cuantos)); }

private:
    std::uint64_t estado_;
    std::uint64_t siguiente() {
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// One record: a six-ring of bond length about 1.4 to 1.55, distorted and puckered as a chair,
// boat, twist, envelope or planar ring, turned at random and placed in a random triclinic
// cell, written as fractional coordinates with five decimals, one record to a line.
std::string registro(Azar& azar, int numero) {
    const double grado = 3.14159265358979323846 / 180.0;
    double celda[6];
    for (int q = 0; q < 3; ++q) celda[q] = azar.uniforme(5.0, 20.0);
    for (int q = 3; q < 6; ++q) celda[q] = azar.uniforme(75.0, 115.0);

    // The ring in its own frame.
    const int forma = azar.entero(5);
    const double amplitud = azar.uniforme(0.2, 0.7);
    const double radio = azar.uniforme(1.4, 1.55);
    double anillo[6][3];
    for (int i = 0; i < 6; ++i) {
        const double fase = i * 60.0 * grado;
        double z = 0.0;
        switch (forma) {
            case 0: z = (i % 2 == 0 ? 1 : -1) * amplitud / 2; break;  // chair
            case 1: z = amplitud / 2 * std::cos(2 * fase); break;     // boat
            case 2: z = amplitud / 2 * std::sin(2 * fase); break;     // twist
            case 3: z = i == 0 ? amplitud : 0.0; break;               // envelope
            default: break;                                           // planar
        }
        anillo[i][0] = radio * std::cos(fase) + azar.uniforme(-0.05, 0.05);
        anillo[i][1] = radio * std::sin(fase) + azar.uniforme(-0.05, 0.05);
        anillo[i][2] = z + azar.uniforme(-0.05, 0.05);
    }

    // A random turn (Euler angles z-x-z) and a place in the cell.
    const double e1 = azar.uniforme(0, 360) * grado, e2 = azar.uniforme(0, 180) * grado;
    const double e3 = azar.uniforme(0, 360) * grado;
    const double c1 = std::cos(e1), s1 = std::sin(e1), c2 = std::cos(e2), s2 = std::sin(e2);
    const double c3 = std::cos(e3), s3 = std::sin(e3);
    const double R[3][3] = {{c1 * c3 - s1 * c2 * s3, -c1 * s3 - s1 * c2 * c3, s1 * s2},
                            {s1 * c3 + c1 * c2 * s3, -s1 * s3 + c1 * c2 * c3, -c1 * s2},
                            {s2 * s3, s2 * c3, c2}};
    const double lugar[3] = {azar.uniforme(-0.2, 1.2), azar.uniforme(-0.2, 1.2), azar.uniforme(-0.2, 1.2)};

    // Cartesian to fractional through the inverse of the upper-triangular orthogonalisation
    // (a along x, b in the xy plane).
    const double ca = std::cos(celda[3] * grado), cb = std::cos(celda[4] * grado);
    const double cg = std::cos(celda[5] * grado), sg = std::sin(celda[5] * grado);
    const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    const double m11 = celda[0], m12 = celda[1] * cg, m13 = celda[2] * cb;
    const double m22 = celda[1] * sg, m23 = celda[2] * (ca - cb * cg) / sg, m33 = celda[2] * v / sg;

    static const char* const elementos[] = {"C", "C", "C", "N", "O", "S"};
    char texto[512];
    int n = std::snprintf(texto, sizeof texto, "GEN%07d", numero);
    for (int i = 0; i < 6; ++i)
        n += std::snprintf(texto + n, sizeof texto - static_cast<std::size_t>(n), "%s%s%d", i == 0 ? "_" : "-",
                           elementos[azar.entero(6)], i + 1 + azar.entero(20));
    for (int q = 0; q < 6; ++q)
        n += std::snprintf(texto + n, sizeof texto - static_cast<std::size_t>(n), ";%.5f", celda[q]);
    for (int i = 0; i < 6; ++i) {
        double r[3];
        for (int q = 0; q < 3; ++q) r[q] = R[q][0] * anillo[i][0] + R[q][1] * anillo[i][1] + R[q][2] * anillo[i][2];
        const double fz = r[2] / m33;
        const double fy = (r[1] - m23 * fz) / m22;
        const double fx = (r[0] - m12 * fy - m13 * fz) / m11;
        const double f[3] = {fx + lugar[0], fy + lugar[1], fz + lugar[2]};
        for (int q = 0; q < 3; ++q)
            n += std::snprintf(texto + n, sizeof texto - static_cast<std::size_t>(n), ";%.5f", f[q]);
    }
    texto[n++] = '\n';
    return std::string(texto, static_cast<std::size_t>(n));
}

const std::string& archivo() {
    static const std::string datos = [] {
        Azar azar(20260107);
        std::string d;
        d.reserve(static_cast<std::size_t>(anillos) * 256);
        for (int k = 0; k < anillos; ++k) d += registro(azar, k);
        return d;
    }();
    return datos;
}

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

void BM_lectura_cien_mil_anillos(benchmark::State& estado) {
    const std::string& datos = archivo();
    const GuardaEstado guarda;
    const int inicio = 1;
    preparar_estado(6, anillos, &inicio, 1, 1);
    for (auto _ : estado) {
        ErrorDatos error;
        if (!leer_registros(datos.data(), datos.size(), &error)) {
            estado.SkipWithError(("registro " + std::to_string(error.registro) + ": " + error.motivo).c_str());
            break;
        }
        benchmark::DoNotOptimize(If);
        benchmark::ClobberMemory();
    }
    if (leidas != anillos) estado.SkipWithError("no se leyeron todos los anillos");

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const double bloques = static_cast<double>(anillos) * (212.0 + 18.0 * sizeof(float)) + 3 * 18.0 * sizeof(float);
    estado.counters["anillos"] = leidas;
    estado.counters["bytes_por_registro"] = static_cast<double>(datos.size()) / anillos;
    estado.counters["archivo_MiB"] = mib(static_cast<double>(datos.size()));
    estado.counters["bloques_MiB"] = mib(bloques);
    estado.counters["pico_memoria_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    estado.SetItemsProcessed(static_cast<std::int64_t>(estado.iterations()) * anillos);
    estado.SetBytesProcessed(static_cast<std::int64_t>(estado.iterations() * datos.size()));
}
BENCHMARK(BM_lectura_cien_mil_anillos)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
