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

// Allocates the five superposition scratch blocks of the calling thread
// (N rows each) and releases them. Allocation failure ends the run (see memoria.hpp).
void reservar_bloques_busqueda();
void liberar_bloques_busqueda();

// Releases every block of the working state owned by the calling thread and the
// shared blocks, and resets the pointers to null.
void liberar_estado();
