// Blocks of consecutive pairs computed by the threads of one process, for the MPI engine.
//
// A thread claims `lote` pairs at a time under the lock, computes them outside it (those of
// one row together) and
// counts them as finished under it again; a pair costs far more than the lock (tenths of a
// millisecond against tens of nanoseconds), so one lock serves every thread.
#include "engine/bloques_pares.hpp"

#include <cstring>

#include "pares/entrada_par.hpp"
#include "pares/orden_pares.hpp"
#include "state/estado.hpp"

namespace anillos {

namespace {

// One claim is at most what calcular_fila is given at once, so a claim that lies within one row is
// computed in a single call.
constexpr std::int64_t lote = pares_juntos;

// Fixed slots sized for the longest entry let each thread write its pair's text without knowing
// the lengths of the others. The list text starts the slot and the detail text starts at
// largo_lista_max.
constexpr std::size_t largo_ranura = largo_lista_max + largo_detalle_max;

// The head of a block's message; the results of its pairs and the two texts follow it.
struct CabeceraBloque {
    // sin_texto counts the leading pairs sent without text; the two lengths are in bytes. The
    // struct travels as raw bytes, so the sending and receiving processes need the same layout.
    std::int64_t n, sin_texto, largo_lista, largo_detalle;
};

// `q` counts from the start of the block, not from the first pair of the run. For q = 3 the slot
// starts at 3 * largo_ranura and the lengths go to largos[6] and largos[7]. Different pairs touch
// different memory, so the threads call this without the lock.
void formatear_en_ranura(BloqueTaller* b, std::int64_t q, int i, int j, const ResultadoPar& registro) {
    char* ranura = b->texto.data() + static_cast<std::size_t>(q) * largo_ranura;
    unsigned* largos = b->largos.data() + 2 * static_cast<std::size_t>(q);
    formatear_entrada(i, j, b->resultados[static_cast<std::size_t>(q)], registro, ranura, &largos[0],
                      ranura + largo_lista_max, &largos[1]);
}

void anadir(std::vector<char>* m, const void* datos, std::size_t n) {
    const char* p = static_cast<const char*>(datos);
    m->insert(m->end(), p, p + n);
}

}  // namespace

bool tomar_bloque(TallerPares* t, std::int64_t q0, std::int64_t n) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    for (BloqueTaller& b : t->bloques) {
        if (b.ocupado) continue;
        b.q0 = q0;
        b.n = n;
        b.reclamados = b.hechos = 0;
        // The buffers grow and never shrink, so a place is reused without allocating again. After
        // a shorter block they still hold old entries beyond n, which is why the loops over a
        // block stop at b.n and not at the vector's size.
        if (b.resultados.size() < static_cast<std::size_t>(n)) {
            b.resultados.resize(static_cast<std::size_t>(n));
            b.texto.resize(static_cast<std::size_t>(n) * largo_ranura);
            b.largos.resize(2 * static_cast<std::size_t>(n));
        }
        // The number comes from a counter that only rises, so comparing `orden` gives the order of
        // arrival whatever place the block landed in.
        b.orden = t->tomados++;
        b.ocupado = true;
        return true;
    }
    return false;
}

int bloque_completo(TallerPares* t) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    int mas_antiguo = -1;
    for (int k = 0; k < bloques_por_proceso; ++k)
        if (t->bloques[k].ocupado && (mas_antiguo < 0 || t->bloques[k].orden < t->bloques[mas_antiguo].orden))
            mas_antiguo = k;
    // Only the oldest block is tested. If block 4 has 60 of 64 pairs finished and block 5 has all
    // of them, the answer is -1 and block 5 waits, which keeps the blocks leaving in order.
    if (mas_antiguo >= 0 && t->bloques[mas_antiguo].hechos == t->bloques[mas_antiguo].n) return mas_antiguo;
    return -1;
}

void soltar_bloque(TallerPares* t, int lugar) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    // The buffers stay with the place for the next block, whose results overwrite them; the block
    // must therefore be packed before this call.
    t->bloques[lugar].ocupado = false;
}

bool taller_vacio(TallerPares* t) {
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    for (const BloqueTaller& b : t->bloques)
        if (b.ocupado) return false;
    return true;
}

bool calcular_algunos_pares(TallerPares* t) {
    BloqueTaller* b = nullptr;
    std::int64_t desde = 0, hasta = 0;
    {
        std::lock_guard<std::mutex> guarda(t->cerrojo);
        // The oldest block with unclaimed pairs is served first, since the younger ones cannot
        // leave before it. A block whose pairs are all claimed but not all finished is passed
        // over.
        for (BloqueTaller& c : t->bloques)
            if (c.ocupado && c.reclamados < c.n && (b == nullptr || c.orden < b->orden)) b = &c;
        if (b == nullptr) return false;
        desde = b->reclamados;
        // The last claim is cut at the block's end: with a lote of 8 and n = 20 the claims are 0
        // to 7, 8 to 15 and 16 to 19.
        hasta = desde + lote < b->n ? desde + lote : b->n;
        b->reclamados = hasta;
    }
    // The block cannot be freed or refilled before its last pair is counted as finished.
    int i, j;
    par_de_posicion(b->q0 + desde, t->L, &i, &j);
    for (std::int64_t q = desde; q < hasta;) {
        // A group ends with the claim or with the row, whichever comes first. With L = 10, j = 8
        // and 5 pairs left, k is 2 (j = 8 and 9), and the other 3 follow in the next row. The
        // scripted function takes one pair at a time.
        const int k = t->calcular != nullptr ? 1 : static_cast<int>(hasta - q < t->L - j ? hasta - q : t->L - j);
        ResultadoPar* const r = &b->resultados[static_cast<std::size_t>(q)];
        if (t->calcular != nullptr)
            r[0] = t->calcular(i, j);
        else
            calcular_fila(i, j, k, r);
        for (int u = 0; u < k; ++u, ++q) {
            // A pair that sets the record is formatted with its own result as the record, so it
            // needs no other pair. The rest depend on an earlier record that another thread may
            // still be computing, and they wait for empaquetar_bloque.
            if (fija_registro(r[u]) && texto_de_entradas) formatear_en_ranura(b, q, i, j + u, r[u]);
        }
        avanzar_pares(t->L, k, &i, &j);
    }
    std::lock_guard<std::mutex> guarda(t->cerrojo);
    // Counting under the lock also makes the results visible to the thread that later finds hechos
    // equal to n in bloque_completo.
    b->hechos += hasta - desde;
    return true;
}

// No lock is taken: the block must be one that bloque_completo returned and that has not been
// freed, so no thread is still writing to it.
void empaquetar_bloque(TallerPares* t, int lugar, std::vector<char>* mensaje) {
    BloqueTaller& b = t->bloques[lugar];
    CabeceraBloque c{};
    c.n = b.n;
    int i, j;
    par_de_posicion(b.q0, t->L, &i, &j);
    // The pairs after the block's first record that show it were left for this pass.
    bool con_registro = false;
    ResultadoPar registro{};
    // With the texts switched off every pair counts as without text, so the loops below never read
    // the lengths, which were not filled in for this block.
    if (!texto_de_entradas) c.sin_texto = b.n;
    for (std::int64_t q = 0; q < b.n && texto_de_entradas; ++q) {
        const ResultadoPar& r = b.resultados[static_cast<std::size_t>(q)];
        // With n = 8 and records at q = 3 and q = 6, pairs 0 to 2 go without text, 3 and 6 are
        // already formatted, 4 and 5 are formatted here with the record of 3, and 7 with that of
        // 6. A block with no record ends with sin_texto = n.
        if (fija_registro(r)) {
            registro = r;
            con_registro = true;
        } else if (con_registro) {
            formatear_en_ranura(&b, q, i, j, registro);
        } else {
            c.sin_texto = q + 1;
        }
        siguiente_par(t->L, &i, &j);
    }
    for (std::int64_t q = c.sin_texto; q < b.n; ++q) {
        c.largo_lista += b.largos[2 * static_cast<std::size_t>(q)];
        c.largo_detalle += b.largos[2 * static_cast<std::size_t>(q) + 1];
    }

    const std::size_t largo_resultados = static_cast<std::size_t>(b.n) * sizeof(ResultadoPar);
    mensaje->clear();
    mensaje->reserve(sizeof c + largo_resultados + static_cast<std::size_t>(c.largo_lista + c.largo_detalle));
    anadir(mensaje, &c, sizeof c);
    anadir(mensaje, b.resultados.data(), largo_resultados);
    // Two passes put all the list texts first and all the detail texts after them, so each kind is
    // one continuous run of bytes without the unused ends of the slots.
    for (int parte = 0; parte < 2; ++parte)
        for (std::int64_t q = c.sin_texto; q < b.n; ++q) {
            const std::size_t ranura = static_cast<std::size_t>(q) * largo_ranura;
            anadir(mensaje, b.texto.data() + ranura + (parte == 0 ? 0 : largo_lista_max),
                   b.largos[2 * static_cast<std::size_t>(q) + static_cast<std::size_t>(parte)]);
        }
}

// The first pair (i, j) is not in the message, so the caller has to supply it. The view returned
// points into `mensaje` and `resultados`; both must stay alive and unchanged while it is used.
BloquePares leer_bloque(const std::vector<char>& mensaje, int i, int j, std::vector<ResultadoPar>* resultados) {
    CabeceraBloque c;
    std::memcpy(&c, mensaje.data(), sizeof c);
    const char* p = mensaje.data() + sizeof c;
    resultados->resize(static_cast<std::size_t>(c.n));
    // The results are copied out because their place among the message's bytes need not be aligned
    // for ResultadoPar. An empty block skips the copy, as memcpy must not be given a null pointer
    // even for zero bytes.
    if (!resultados->empty()) std::memcpy(resultados->data(), p, resultados->size() * sizeof(ResultadoPar));
    p += resultados->size() * sizeof(ResultadoPar);
    BloquePares b;
    b.i = i;
    b.j = j;
    b.n = c.n;
    b.resultados = resultados->data();
    b.sin_texto = c.sin_texto;
    b.lista = p;
    b.largo_lista = static_cast<unsigned long long>(c.largo_lista);
    // The detail texts begin where the list texts end, which is why the header carries both
    // lengths.
    b.detalle = p + c.largo_lista;
    b.largo_detalle = static_cast<unsigned long long>(c.largo_detalle);
    return b;
}

}  // namespace anillos
