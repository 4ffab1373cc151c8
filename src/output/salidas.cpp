// The files that a run writes.
#include "output/salidas.hpp"

#include "output/archivos_resultado.hpp"

namespace anillos {

std::vector<ArchivoDeSalida> archivos_de_salida(const std::string& base, const SalidasPedidas& p) {
    // The text names by the dialogue's rule; the binary ones are the base and a suffix.
    const std::vector<std::string> texto = nombres_de_resultados(base);
    std::vector<ArchivoDeSalida> a;
    if (p.lista) a.push_back({Salida::lista, texto[0]});
    if (con_binarios(p) && !p.lista) a.push_back({Salida::descripcion, base + ".json"});
    if (p.detalle) a.push_back({Salida::detalle, texto[1]});
    if (p.matriz_npy) a.push_back({Salida::matriz, base + ".npy"});
    if (p.detalle_npy) a.push_back({Salida::detalle_npy, base + "_detalle.npy"});
    if (p.vecinos > 0) a.push_back({Salida::vecinos, base + "_vecinos.npy"});
    if (con_binarios(p) && p.lista) a.push_back({Salida::descripcion, base + ".json"});
    return a;
}

std::string sin_carpeta(const std::string& nombre) {
    const std::size_t barra = nombre.rfind('/');
    return barra == std::string::npos ? nombre : nombre.substr(barra + 1);
}

}  // namespace anillos
