// Pair superposition distance with the angle searches of all candidate conditions run in lockstep.
#pragma once

#include <cstdint>

namespace anillos {

// The same result, best-match record and minimiser messages as distancia_d on the scalar
// path, bit for bit: every condition's candidate is cambio's, every search is the
// same Brent search, and at each step the objective of every search still running is
// computed in the lanes of `carriles_en_uso()` (all of them on the x87 path when that is
// `escalar`). A pair with a coordinate outside the range of the lane kernels is computed
// on the scalar path as a whole.
float distancia_d_conjunta(const float* first, const float* second);

// The pairs (first, seconds[q]), q < pares, with the searches of all of them in lockstep, so
// that pairs of few conditions fill the lanes: after pair q's searches, the calling
// thread's record holds what distancia_d(first, seconds[q]) leaves there (the record
// as the pair before it, q - 1, left it, when no condition enters), and entregar(contexto,
// q, avisos) is called with the number of minimiser messages its searches raised, none of
// them printed. On the x87 path, or with a ring the lanes do not take, the pairs are
// computed one after another by distancia_d.
using EntregaPar = void (*)(void* contexto, int q, int avisos);
void distancias_d_conjuntas(const float* first, const float* const* seconds, int pares, EntregaPar entregar,
                            void* contexto);

// How many objective values this thread has computed in lanes, and how many of them the
// kernels could not vouch for and had recomputed on the x87 path; how many steps of the
// searches the lanes took, and how many of them the lanes could not vouch for and left
// to the scalar step.
struct CuentaCarriles {
    std::int64_t evaluaciones;
    std::int64_t recalculadas;
    std::int64_t pasos;
    std::int64_t pasos_escalares;
};
CuentaCarriles cuenta_carriles();

}  // namespace anillos
