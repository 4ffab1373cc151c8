// The files that a run writes: the dialogue's distance list and detail report and, chosen on
// the command line, their binary companions, the nearest rings and the description of them all.
#pragma once

#include <string>
#include <vector>

namespace anillos {

struct SalidasPedidas {
    bool lista = true;         // "<base>.txt"
    bool detalle = true;       // the detail report, "<base>_detalle.txt"
    bool matriz_npy = false;   // "<base>.npy"
    bool detalle_npy = false;  // "<base>_detalle.npy"
    int vecinos = 0;           // K of "<base>_vecinos.npy"; 0 for none
    // What the description "<base>.json", written with any binary file, says of the data.
    std::string datos;   // the data file, as given
    std::string sha256;  // of its bytes as read
};

// Whether any binary file, and so the description, is written.
inline bool con_binarios(const SalidasPedidas& p) { return p.matriz_npy || p.detalle_npy || p.vecinos > 0; }

enum class Salida { lista, detalle, matriz, detalle_npy, vecinos, descripcion };

struct ArchivoDeSalida {
    Salida tipo;
    std::string nombre;
};

// The files of `base` that `pedidas` asks for, in the order in which they are created: the
// first is published last, so that its presence says that the whole set is complete; it is
// the distance list when it is written, else the description.
std::vector<ArchivoDeSalida> archivos_de_salida(const std::string& base, const SalidasPedidas& pedidas);

// A file's name without its folder, as the description names it.
std::string sin_carpeta(const std::string& nombre);

}  // namespace anillos
