// Data-file records of one puckered six-ring and of copies changed in known ways.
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
