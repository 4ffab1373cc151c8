// One pair's entry written to the distance list and the detail report.
#include "output/entrada_par.hpp"

#include "pares/entrada_par.hpp"

namespace anillos {

void escribir_entrada(std::FILE* lista, std::FILE* detalle, int i, int j, const ResultadoPar& par,
                      const ResultadoPar& registro) {
    char texto_lista[largo_lista_max], texto_detalle[largo_detalle_max];
    unsigned largo_lista = 0, largo_detalle = 0;
    formatear_entrada(i, j, par, registro, texto_lista, &largo_lista, texto_detalle, &largo_detalle);
    if (lista != nullptr) std::fwrite(texto_lista, 1, largo_lista, lista);
    if (detalle != nullptr) std::fwrite(texto_detalle, 1, largo_detalle, detalle);
}

}  // namespace anillos
