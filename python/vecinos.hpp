// The K nearest rings of every ring, kept while the pairs go by: L bounded heaps, L x K in memory.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// One neighbour as the binary neighbour file stores it: index <i4, distance <f4.
struct VecinoPar {
    std::int32_t indice;
    float distancia;
};
static_assert(sizeof(VecinoPar) == 8);

class Vecinos {
public:
    Vecinos(int L, int K)
        : L_(L),
          K_(K),
          monticulos_(static_cast<std::size_t>(L) * static_cast<std::size_t>(K)),
          llenos_(static_cast<std::size_t>(L), 0) {}

    // Pair (i, j) at distance d: a candidate for both rings.
    void anadir(int i, int j, float d) {
        ofrecer(i, {j, d});
        ofrecer(j, {i, d});
    }

    // Row after row, ascending distance, ties by lower index; -1 and NaN where a ring has
    // fewer than K others.
    void escribir(VecinoPar* salida) {
        for (int i = 0; i < L_; ++i) {
            VecinoPar* fila = monticulos_.data() + static_cast<std::size_t>(i) * K_;
            const int n = llenos_[static_cast<std::size_t>(i)];
            std::sort_heap(fila, fila + n, antes);
            std::copy(fila, fila + n, salida + static_cast<std::size_t>(i) * K_);
            for (int k = n; k < K_; ++k) salida[static_cast<std::size_t>(i) * K_ + k] = {-1, std::nanf("")};
        }
    }

private:
    // The order of nearness: lesser distance, then lower index; a NaN distance after every number.
    static bool antes(const VecinoPar& x, const VecinoPar& y) {
        const bool nx = std::isnan(x.distancia), ny = std::isnan(y.distancia);
        if (nx != ny) return ny;
        if (!nx && x.distancia != y.distancia) return x.distancia < y.distancia;
        return x.indice < y.indice;
    }

    // Row i is a max-heap under `antes`: its top is the farthest of the K kept.
    void ofrecer(int i, VecinoPar v) {
        if (K_ == 0) return;
        VecinoPar* fila = monticulos_.data() + static_cast<std::size_t>(i) * K_;
        int& n = llenos_[static_cast<std::size_t>(i)];
        if (n < K_) {
            fila[n++] = v;
            std::push_heap(fila, fila + n, antes);
        } else if (antes(v, fila[0])) {
            std::pop_heap(fila, fila + n, antes);
            fila[n - 1] = v;
            std::push_heap(fila, fila + n, antes);
        }
    }

    int L_, K_;
    std::vector<VecinoPar> monticulos_;
    std::vector<int> llenos_;
};
