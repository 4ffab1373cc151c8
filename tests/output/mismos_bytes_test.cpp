// The bundled example gives the pinned result files byte for byte, whichever of glibc's versions runs.
#include <gtest/gtest.h>

#include <string>

#include "support/ejecucion.hpp"

namespace {

struct Caso {
    const char* que;
    const char* inicios;  // the dialogue's answers on start positions
    const char* fijado;   // base name of the pinned files in data/expected
};

// glibc picks its pow, sin and cos for the CPU at start-up; without AVX2 and FMA it takes
// the SSE2 versions, whose doubles differ from the FMA ones for many arguments.
TEST(SameBytes, ExampleWithAndWithoutFma) {
    const std::string ejemplo = std::string(ANILLOS_EXAMPLES) + "/anillos6.txt";
    const std::string fijados = std::string(ANILLOS_EXPECTED) + "/";
    for (const Caso& c : {Caso{"s = 1", "1\n1", "example_rings6__s1"}, Caso{"s = 1..6", "6\n1 2 3 4 5 6", "example_rings6__s1-6"}}) {
        for (const char* tunables : {"", "glibc.cpu.hwcaps=-AVX2,-FMA"}) {
            CarpetaTemporal carpeta;
            OpcionesEjecucion opciones;
            opciones.glibc_tunables = tunables;
            const Corrida r =
                ejecutar_anillos(carpeta.ruta(), "6\n100\n" + std::string(c.inicios) + "\n" + ejemplo + "\nres\n\n", opciones);
            ASSERT_EQ(r.estado, 0) << r.errores;
            EXPECT_EQ(carpeta.leer("res.txt"), leer_archivo_completo(fijados + c.fijado + ".txt")) << c.que << tunables;
            EXPECT_EQ(carpeta.leer("res_detalle.txt"), leer_archivo_completo(fijados + c.fijado + "_detalle.txt"))
                << c.que << tunables;
        }
    }
}

}  // namespace
