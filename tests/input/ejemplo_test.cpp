// The bundled example: 27 real six-rings from the COD, read completely and told apart by shape.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/ejecucion.hpp"

namespace {

TEST(BundledExample, IsReadWholeAndTheChairsStayTogether) {
    CarpetaTemporal carpeta;
    const Corrida r = ejecutar_anillos(
        carpeta.ruta(), "6\n27\n6\n1 2 3 4 5 6\n" + std::string(ANILLOS_EXAMPLES) + "/anillos6.txt\nres\n\n");
    ASSERT_EQ(r.estado, 0) << r.errores;
    EXPECT_NE(r.salida.find("Moleculas leidas del archivo: 27\n\n"), std::string::npos);
    EXPECT_NE(r.salida.find("(sin extension): " + std::string(27, '.') + "\n\n\t\t Fin de programa"), std::string::npos);

    std::vector<double> d;
    std::istringstream lista(carpeta.leer("res.txt"));
    for (std::string linea; std::getline(lista, linea);) d.push_back(std::stod(linea));
    ASSERT_EQ(d.size(), 351u);
    const int L = 27;
    auto distancia = [&](int i, int j) { return d[static_cast<std::size_t>(i * (2 * L - i - 1) / 2 + (j - i) - 1)]; };
    // Records 1-6 are chairs and 7-13 planar rings (examples/SOURCES.md): every chair lies
    // closer to every other chair than to any planar ring, and likewise for the planar rings.
    double sillas = 0, planos = 0, entre = 1e9;
    for (int i = 0; i < 13; ++i)
        for (int j = i + 1; j < 13; ++j) {
            if (j < 6) sillas = std::max(sillas, distancia(i, j));
            else if (i >= 6) planos = std::max(planos, distancia(i, j));
            else entre = std::min(entre, distancia(i, j));
        }
    EXPECT_LT(sillas, entre);
    EXPECT_LT(planos, entre);
}

}  // namespace
