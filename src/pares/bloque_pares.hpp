// Consecutive pairs as a pair engine hands them to the writer, and the engine's type.
#pragma once

#include "pares/resultado_par.hpp"

namespace anillos {

// A block of `n` consecutive pairs of pair order, from (i, j) on: every pair's result and,
// for the pairs after the first `sin_texto`, their entries already formatted
// (formatear_entrada) by the process that computed them. The first `sin_texto` pairs show
// the record of a pair before the block, known only where the blocks meet in order: the
// writer formats those itself. An engine that formats nothing gives sin_texto = n.
struct BloquePares {
    int i = 0, j = 1;
    long long n = 0;
    const ResultadoPar* resultados = nullptr;  // n results, in pair order
    long long sin_texto = 0;
    const char* lista = nullptr;  // the list lines of pairs sin_texto .. n-1
    unsigned long long largo_lista = 0;
    const char* detalle = nullptr;  // their detail lines
    unsigned long long largo_detalle = 0;
};

// Whether the writer takes the entries as text: it clears this before it calls the engine
// when it writes neither text file, and an engine that formats where it computes then formats
// and sends nothing but the results (every block with sin_texto = n). True otherwise.
extern bool texto_de_entradas;

// The position in pair order of the first pair to compute: 0, but when a stopped run goes on
// from its checkpoint. The writer sets it before it calls the engine and puts it back after;
// an engine hands on the pairs from there to the end, in order, as it would from the start.
extern long long primer_par;

// Receives the blocks in pair order on the calling thread; returns false to stop.
using EntregaBloque = bool (*)(void* contexto, const BloquePares& bloque);

// A pair engine: computes every pair i < j of the first `L` molecules of If and hands them
// to `entregar` in blocks, in the order (0,1), (0,2), ..., (L-2, L-1), on the calling
// thread. Returns false when `entregar` asked to stop. The writer takes the engine as an
// argument, so that it never depends on how or where the pairs are computed.
using CalculoPares = bool (*)(int L, EntregaBloque entregar, void* contexto);

}  // namespace anillos
