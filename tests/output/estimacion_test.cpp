// The expected sizes of the result files, against the files of the bundled example.
#include "output/estimacion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/leer_archivo.hpp"
#include "input/registros.hpp"
#include "state/estado.hpp"
#include "support/ejecucion.hpp"
#include "support/estado_de_prueba.hpp"

using namespace anillos;

namespace {

// Checks the size estimate made before a run against pinned result files, then the readable sizes
// and the free space query. The estimate takes only the ring count, so the rings and start
// positions must already be loaded in the shared state.
TEST(SizeEstimate, FilesOfTheExample) {
    EstadoDePrueba estado(6, 27, {1, 2, 3, 4, 5, 6});
    const std::string datos = leer_archivo_completo(std::string(ANILLOS_EXAMPLES) + "/anillos6.txt");
    ErrorDatos error;
    ASSERT_TRUE(leer_registros(datos.data(), datos.size(), &error)) << error.motivo;
    struct Caso {
        std::vector<int> s;
        const char* esperado;
    } casos[] = {{{1}, "example_rings6__s1"}, {{1, 2, 3, 4, 5, 6}, "example_rings6__s1-6"}};
    for (const Caso& c : casos) {
        EstadoDePrueba::poner_inicios(c.s);
        const Estimacion e = estimar_resultados(27);
        const std::string base = std::string(ANILLOS_EXPECTED) + "/" + c.esperado;
        // 27 rings give 27 * 26 / 2 = 351 pairs.
        EXPECT_EQ(e.pares, 351);
        EXPECT_EQ(e.lista, leer_archivo_completo(base + ".txt").size());
        // Exact but for the few angles printed as "-0.0000" and distances of 10 or more.
        const double detalle = static_cast<double>(leer_archivo_completo(base + "_detalle.txt").size());
        // The detail report may differ by one part in a thousand, while the list size must match
        // exactly.
        EXPECT_NEAR(static_cast<double>(e.detalle), detalle, detalle * 1e-3) << c.esperado;
    }
    EXPECT_EQ(estimar_resultados(1).pares, 0);
    EXPECT_EQ(estimar_resultados(1).detalle, 0u);
}

TEST(SizeEstimate, SizesForPeople) {
    EXPECT_EQ(tamano_legible(0), "0 bytes");
    EXPECT_EQ(tamano_legible(1023), "1023 bytes");
    // 41302 / 1024 = 40.33, printed with one decimal.
    EXPECT_EQ(tamano_legible(41302), "40.3 KiB");
    // 199990000 pairs of 110 bytes pass 32 bits, hence the ull.
    EXPECT_EQ(tamano_legible(20000ull * 19999 / 2 * 110), "20.5 GiB");
    EXPECT_GT(espacio_libre("res"), 0);
    EXPECT_EQ(espacio_libre("/carpeta/que/no/existe/res"), -1);
}

}  // namespace
