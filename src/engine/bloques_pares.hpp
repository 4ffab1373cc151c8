// Blocks of consecutive pairs computed by the threads of one process, for the MPI engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/calculo_par.hpp"
#include "pares/bloque_pares.hpp"

namespace anillos {

// One block: pairs q0 .. q0+n-1 of pair order and their results.
struct BloqueTaller {
    std::int64_t q0 = 0, n = 0;
    std::int64_t reclamados = 0, hechos = 0;  // pairs claimed by a thread, pairs finished
    bool ocupado = false;
    std::uint64_t orden = 0;  // when the block was taken in: blocks leave in that order
    std::vector<ResultadoPar> resultados;
    // Each pair's entry, formatted by the thread that computed it when the pair sets the
    // record: a slot of largo_lista_max + largo_detalle_max bytes and the two lengths.
    std::vector<char> texto;
    std::vector<unsigned> largos;
};

// The blocks a process holds at once: one being finished, one being computed and one
// waiting, so that the threads never stand idle while a finished block travels and a new
// one arrives.
constexpr int bloques_por_proceso = 3;

struct TallerPares {
    std::mutex cerrojo;
    BloqueTaller bloques[bloques_por_proceso];
    std::uint64_t tomados = 0;
    int L = 0;
    std::atomic<bool> terminado{false};  // no block will come any more
    // One pair (a scripted one in tests); when null, the pairs of a row together (calcular_fila).
    ResultadoPar (*calcular)(int i, int j) = nullptr;
};

// Takes in the block q0 .. q0+n-1 (calling thread, under no lock); false when every place is full.
bool tomar_bloque(TallerPares* t, std::int64_t q0, std::int64_t n);

// The oldest block taken in, when it is complete: its place, else -1.
int bloque_completo(TallerPares* t);

// Frees a block's place once its results have been handed on.
void soltar_bloque(TallerPares* t, int lugar);

// Whether the taller holds no block.
bool taller_vacio(TallerPares* t);

// Claims a few pairs of the oldest block that has any left and computes them on the calling
// thread, whose scratch set must be in use (usar_bloques_busqueda); false when there was
// nothing to claim. The minimiser's messages are counted in each pair's result, and the
// pairs that set the record are formatted at once.
bool calcular_algunos_pares(TallerPares* t);

// A complete block as one message for the writer's process: the results of its pairs and
// the text of their entries in pair order, but for its first pairs, which show an earlier
// block's record. leer_bloque gives the writer's view of such a message (whose first pair
// is (i, j)); `resultados` receives the results it points to.
void empaquetar_bloque(TallerPares* t, int lugar, std::vector<char>* mensaje);
BloquePares leer_bloque(const std::vector<char>& mensaje, int i, int j, std::vector<ResultadoPar>* resultados);

}  // namespace anillos
