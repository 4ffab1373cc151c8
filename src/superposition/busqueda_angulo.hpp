// The angle search of a pair as both paths run it: its conditions, the search of each, and the record.
//
// A pair is compared under every condition (start position, numbering direction, mirror,
// turn-over); for each, Brent's search finds the in-plane angle at which the turned
// candidate lies closest to the first ring (d_gamma). The scalar path runs the conditions
// one after another (busqueda_escalar.cpp), the lockstep path all at once
// (busqueda_conjunta.cpp); both take from here what makes their results the same.
#pragma once

namespace anillos {

// Each condition's search: a little more than one full turn, from just below 0, searched
// from 2.4 with this relative tolerance.
constexpr float angulo_abajo = -0.0001f;
constexpr float angulo_inicio = 2.4f;
constexpr float angulo_arriba = 6.2833f;
constexpr float tolerancia_angulo = 1e-6f;

// Condition c of a pair, 0 <= c < condiciones_del_par(): start position S[c / 8], then v, a,
// b as the bits of c % 8, b fastest. Both paths enter the conditions into the record in
// this order.
struct Condicion {
    int u;  // the start atom, S[c / 8] - 1
    int v, a, b;
};
Condicion condicion(int c);
int condiciones_del_par();

// The record's distance before a pair's first condition: a pair whose every condition comes
// to this or above (or to NaN) leaves the record with the previous pair's condition.
constexpr float distancia_inicial = 10000.0f;

// Empties the calling thread's best-match record for a new pair (dmin = distancia_inicial).
void iniciar_registro();

// Condition c's least distance, found at angle gamma, enters the record only when strictly
// below it: of equal distances the first condition stays, and a NaN never enters.
void anotar_condicion(int c, float distancia, float gamma);

}  // namespace anillos
