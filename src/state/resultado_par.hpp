// One pair's result as it travels from a pair engine to the writer, and the two calls between them.
#pragma once

// What one pair leaves: its distance, the best-match record after it and the number of
// minimiser messages its searches raised.
struct ResultadoPar {
    float d;
    float gamma;
    int u, v, a, b;
    int avisos;
};

// Receives the pairs (i, j) in pair order on the calling thread; returns false to stop.
using EntregaPar = bool (*)(void* contexto, int i, int j, const ResultadoPar& r);

// A pair engine: computes every pair i < j of the first `L` molecules of If and hands each
// result to `entregar` in the order (0,1), (0,2), ..., (L-2, L-1). Returns false when
// `entregar` asked to stop. The writer takes the engine as an argument, so that it never
// depends on how the pairs are scheduled.
using CalculoPares = bool (*)(int L, EntregaPar entregar, void* contexto);
