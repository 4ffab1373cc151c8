// Data-file records for whole runs: one puckered six-ring and copies changed in known ways,
// random sets of six-rings, and two real rings of the bundled example.
//
// The ring is a regular hexagon in its mean plane (circumradius 1.4 A, in a 10 A cubic
// cell) with an irregular puckering z = 0.2(-1)^i + 0.1 cos 2t + 0.05 sin 2t. The puckering
// is orthogonal to the weights of the mean-plane frame, so that frame is the hexagon's own
// plane and every change below is undone by one known condition and one known angle, and by
// no earlier condition: the ring has no symmetry.
#pragma once

#include <string>

enum class Cambio { ninguno, trasladado, espejo, invertido, desplazado2, volteado, espejo_invertido };

// One record named `nombre` of the ring changed by `cambio`:
//  trasladado: moved by (1.0, -2.0, 0.5) A; espejo: reflected through a plane parallel to
//  its mean plane; invertido: atoms listed 1, 6, 5, 4, 3, 2; desplazado2: listed from
//  atom 3; volteado: turned by 180 degrees about an in-plane line; espejo_invertido: both.
std::string registro_anillo(const std::string& nombre, Cambio cambio);

// `anillos` puckered six-rings in random cells ("anillo_0", "anillo_1", ...), the same for a
// given seed; the cells shear the rings, which only adds variety.
std::string conjunto_aleatorio(int anillos, unsigned semilla);
