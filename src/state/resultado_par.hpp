// One pair's result as it travels from a pair engine to the writer, as a result or as text, and the calls between them.
#pragma once

// What one pair leaves: its distance, the best-match record after it and the number of
// minimiser messages its searches raised.
struct ResultadoPar {
    float d;
    float gamma;
    int u, v, a, b;
    int avisos;
};

// Whether the pair's searches found a candidate below the starting distance 10000, so that
// the pair sets the best-match record rather than showing the previous pair's.
inline bool fija_registro(const ResultadoPar& par) { return par.d < 10000.0f; }

// Receives the pairs (i, j) in pair order on the calling thread; returns false to stop.
using EntregaPar = bool (*)(void* contexto, int i, int j, const ResultadoPar& r);

// A pair engine: computes every pair i < j of the first `L` molecules of If and hands each
// result to `entregar` in the order (0,1), (0,2), ..., (L-2, L-1). Returns false when
// `entregar` asked to stop. The writer takes the engine as an argument, so that it never
// depends on how the pairs are scheduled.
using CalculoPares = bool (*)(int L, EntregaPar entregar, void* contexto);

// One pair's entry as text, the same bytes the writer puts in the two files: the list line
// into `lista` and the detail lines into `detalle`, whose lengths are returned through
// `largo_lista` and `largo_detalle`. `registro` is the best-match record the entry shows.
using FormatoEntrada = void (*)(int i, int j, const ResultadoPar& par, const ResultadoPar& registro, char* lista,
                                unsigned* largo_lista, char* detalle, unsigned* largo_detalle);

// Room for the longest entry: a float printed with "%.5f" takes at most 47 bytes, and the
// detail line holds two names of up to 211 bytes, two ring numbers and four small integers.
constexpr unsigned largo_lista_max = 64;
constexpr unsigned largo_detalle_max = 768;

// A block of consecutive pairs already formatted by the process that computed them, as it
// reaches the writer. Only the first `sin_registro` pairs, whose searches found no candidate
// below the starting distance and so show the record of a pair of an earlier block, come as
// results for the writer to format; the text of the others follows them.
struct BloqueTexto {
    int i = 0, j = 1;  // its first pair
    long long n = 0;   // pairs in the block
    long long sin_registro = 0;
    const ResultadoPar* primeros = nullptr;  // the results of those first pairs
    const char* lista = nullptr;             // the list lines of the other pairs
    unsigned long long largo_lista = 0;
    const char* detalle = nullptr;  // their detail lines
    unsigned long long largo_detalle = 0;
    // The record after the block's last pair, when some pair of the block set it.
    bool con_registro = false;
    ResultadoPar registro{};
    // Pairs with minimiser messages: offset in the block and count, in pair order.
    const int* avisos = nullptr;
    long long pares_con_avisos = 0;
};

// Receives the blocks in pair order on the calling thread; returns false to stop.
using EntregaBloque = bool (*)(void* contexto, const BloqueTexto& bloque);

// A pair engine that formats the entries where it computes them: hands every pair i < j of
// the first `L` molecules to `entregar` in blocks, in pair order, each entry formatted with
// `formato`. Returns false when `entregar` asked to stop.
using CalculoBloques = bool (*)(int L, FormatoEntrada formato, EntregaBloque entregar, void* contexto);
