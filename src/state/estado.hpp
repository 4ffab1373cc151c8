// The working state: every value that passes between the operations of anillos.
//
// Layout conventions:
//  - A coordinate block is N rows of (x, y, z) floats, atom a at element 3*a + q.
//  - `If` holds `max` blocks back to back, molecule k from element 3*N*k.
//  - `nombres` holds `max` slots of `long_max_nombre` bytes; a slot is the name
//    followed by ';' and no terminating zero.
//  - Matrices are row-major; dimensions travel with every call, never with the array.
//
// The superposition scratch blocks, `p_If1` and the best-match record are
// thread-local: each thread that compares pairs has its own search state, so the
// engine's procedures keep their plain form and several pairs can run at once.
// The loop counters of the procedures are local to each of them.
#pragma once

#include <cstddef>

#include "state/precision.hpp"

namespace anillos {

// Constants.
extern const float pi;               // 3.1415926f, bits 0x40490FDA, one ulp below the float nearest to pi
extern const int long_max_nombre;    // 212 bytes per name slot

// Parameters typed by the user.
extern int N;        // atoms per molecule
extern int max;      // capacity of the store, in molecules
extern int size_s;   // number of candidate start positions
extern int* S;       // the start positions as typed, counted from 1

// Molecules read.
extern int leidas;
extern char* nombres;      // max * long_max_nombre bytes
extern float* If;          // max * N * 3 floats: normalised coordinates

// Reader work blocks, one molecule at a time.
extern float* fractional;
extern float* cartesian;
extern float* intrinsic;

// Constant matrices.
extern float* D;     // N x N reversal of the numbering
extern float M[9];   // mirror through the mean plane, diag(1, 1, -1)
extern float J[9];   // turn-over about the in-plane line x = y

// Superposition scratch, one set per thread.
extern thread_local float* mult_temp1;
extern thread_local float* mult_temp2;
extern thread_local float* Ifpre_inicial;
extern thread_local float* If2cond_gamma;
extern thread_local float* If2cond;
extern thread_local const float* p_If1;

// Best-match record of the pair last compared on this thread.
extern thread_local int umin;
extern thread_local int vmin;
extern thread_local int amin;
extern thread_local int bmin;
extern thread_local float dmin;
extern thread_local float gamma_min;

// Slot k of the molecule store If (N rows of x, y, z) and of the name slots.
inline float* ranura_molecula(int k) { return If + static_cast<std::size_t>(k) * 3 * static_cast<std::size_t>(N); }
inline char* ranura_nombre(int k) {
    return nombres + static_cast<std::size_t>(k) * static_cast<std::size_t>(long_max_nombre);
}

// The one place that reserves the working state's blocks, for the parameters N, max and
// size_s: S, D, the superposition scratch of `hilos` threads, the name slots, the reader's
// work blocks and If, in this order. The calling thread then uses scratch set 0. A block
// that cannot be had throws ErrorFatal (see memoria.hpp); what was reserved until then is
// released by liberar_estado.
void reservar_estado(int hilos);

// The one call that sets the working state of a run: N = `atomos`, max = `capacidad`, the
// `n_inicios` start positions `inicios` (counted from 1) into S, every block reserved for
// `hilos` threads (reservar_estado) and the constant matrices D, M and J filled. Throws
// ErrorFatal as reservar_estado does.
void preparar_estado(int atomos, int capacidad, const int* inicios, int n_inicios, int hilos);

// Number of scratch sets reserved: the most threads that may compare pairs at once.
int hilos_reservados();

// Points the calling thread's scratch blocks at set `hilo` (0 <= hilo < hilos_reservados())
// or, with dejar_bloques_busqueda, back at nothing.
void usar_bloques_busqueda(int hilo);
void dejar_bloques_busqueda();

// The one place that releases them: every block of the working state, the calling
// thread's pointers reset to null. Safe to call again.
void liberar_estado();

// Releases the working state when it goes out of scope, whatever way the scope is left.
class GuardaEstado {
public:
    GuardaEstado() = default;
    ~GuardaEstado() { liberar_estado(); }
    GuardaEstado(const GuardaEstado&) = delete;
    GuardaEstado& operator=(const GuardaEstado&) = delete;
};

}  // namespace anillos
