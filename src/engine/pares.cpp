// Every pair of stored rings, computed on all threads and delivered in pair order.
//
// Threads claim small batches of consecutive pairs from a shared counter and leave each
// result in a ring buffer of `ventana_pares` slots. The calling thread (thread 0) is
// also the writer: between its own batches it delivers every result that is ready, in
// pair order, as one block where they lie side by side in the ring. A thread never claims a
// pair more than one window ahead of delivery, so memory stays bounded whatever the number
// of pairs, and the output is the same as a one-thread run, pair after pair.
#include "engine/pares.hpp"

#include <omp.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/calculo_par.hpp"
#include "engine/equipo.hpp"
#include "pares/orden_pares.hpp"
#include "state/estado.hpp"

namespace anillos {

namespace {

constexpr std::int64_t lote = pares_juntos;  // pairs claimed at once

using CalculoFila = void (*)(int i, int j, int k, ResultadoPar* r);

// The engine, with each pair computed by `par` or, when that is null, the pairs of a batch
// that share a row computed together by `fila`.
bool calcular(ResultadoPar (*par)(int i, int j), CalculoFila fila, int L, EntregaBloque entregar, void* contexto);

}  // namespace

int hilos_pares() { return omp_get_max_threads(); }

bool calcular_pares(int L, EntregaBloque entregar, void* contexto) {
    return calcular(nullptr, calcular_fila, L, entregar, contexto);
}

bool calcular_pares_con(ResultadoPar (*par)(int i, int j), int L, EntregaBloque entregar, void* contexto) {
    return calcular(par, nullptr, L, entregar, contexto);
}

namespace {

bool calcular(ResultadoPar (*par)(int i, int j), CalculoFila fila, int L, EntregaBloque entregar, void* contexto) {
    const std::int64_t total = pares_de(L);
    const std::int64_t primero = primer_par;
    if (total <= primero) return true;
    const std::int64_t ventana = ventana_pares;

    std::vector<ResultadoPar> resultados(static_cast<std::size_t>(ventana));
    std::unique_ptr<std::atomic<std::int64_t>[]> listo(new std::atomic<std::int64_t>[ventana]);
    for (std::int64_t s = 0; s < ventana; ++s) listo[s].store(-1, std::memory_order_relaxed);
    std::atomic<std::int64_t> siguiente{primero};
    std::atomic<std::int64_t> entregados{primero};
    // Set by the writer when entregar asks to stop, or by a thread that fails (an exception
    // out of entregar, say): every thread stops.
    std::atomic<bool> parar{false};

    en_equipo(
        [&](int hilo) {
            const bool escritor = hilo == 0;

            // The writer delivers every result that is ready, in order: the slots of a block
            // are not claimed again before the delivery point has passed them.
            auto entregar_listos = [&]() {
                std::int64_t q = entregados.load(std::memory_order_relaxed);
                while (q < total && listo[q % ventana].load(std::memory_order_acquire) == q) {
                    std::int64_t fin = q + 1;
                    while (fin < total && fin % ventana != 0 &&
                           listo[fin % ventana].load(std::memory_order_acquire) == fin)
                        ++fin;
                    BloquePares b;
                    par_de_posicion(q, L, &b.i, &b.j);
                    b.n = fin - q;
                    b.resultados = &resultados[static_cast<std::size_t>(q % ventana)];
                    b.sin_texto = b.n;
                    const bool seguir = entregar(contexto, b);
                    q = fin;
                    entregados.store(q, std::memory_order_release);
                    if (!seguir) {
                        parar.store(true, std::memory_order_relaxed);
                        return;
                    }
                }
            };

            for (;;) {
                if (escritor) {
                    entregar_listos();
                    if (entregados.load(std::memory_order_relaxed) == total) break;
                }
                if (parar.load(std::memory_order_relaxed)) break;
                const std::int64_t q0 = siguiente.fetch_add(lote, std::memory_order_relaxed);
                if (q0 >= total) {
                    if (!escritor) break;
                    // Only the delivery of pairs still being computed elsewhere is left.
                    while (entregados.load(std::memory_order_relaxed) < total &&
                           !parar.load(std::memory_order_relaxed)) {
                        entregar_listos();
                        std::this_thread::yield();
                    }
                    break;
                }
                const std::int64_t q1 = q0 + lote < total ? q0 + lote : total;
                // Stay within one window of delivery; the writer delivers while it waits.
                while (q1 > entregados.load(std::memory_order_acquire) + ventana &&
                       !parar.load(std::memory_order_relaxed)) {
                    if (escritor) entregar_listos();
                    std::this_thread::yield();
                }
                int i, j;
                par_de_posicion(q0, L, &i, &j);
                // Row by row: the pairs of one row share their first ring.
                for (std::int64_t q = q0; q < q1 && !parar.load(std::memory_order_relaxed);) {
                    const int k = par != nullptr ? 1 : static_cast<int>(q1 - q < L - j ? q1 - q : L - j);
                    ResultadoPar hechos[pares_juntos];
                    if (par != nullptr)
                        hechos[0] = par(i, j);
                    else
                        fila(i, j, k, hechos);
                    for (int t = 0; t < k; ++t, ++q) {
                        resultados[static_cast<std::size_t>(q % ventana)] = hechos[t];
                        listo[q % ventana].store(q, std::memory_order_release);
                    }
                    avanzar_pares(L, k, &i, &j);
                }
            }
        },
        [&] { parar.store(true); });
    return !parar.load();
}

}  // namespace

}  // namespace anillos
