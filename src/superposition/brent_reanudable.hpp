// Brent's minimiser as a resumable search: it names the abscissa it wants evaluated and takes the value back.
//
// Many searches can thus run side by side, their objective values computed together.
// The steps, the roundings and the message at the iteration limit are those of `brent`,
// which is itself this search driven by one objective.
#pragma once

namespace anillos {

// Iterations before a search gives up with the message.
constexpr int iteraciones_brent = 100;

// Both held as the nearest double values, then widened exactly: the printed digits depend
// on these being double constants, not extended ones. The lanes take the same ones.
constexpr double razon_aurea = 0.381966;  // (3 - sqrt 5) / 2 to six decimals
constexpr double piso_brent = 1e-10;      // absolute floor of the tolerance

// The working quantities of one search (single precision, as `brent` holds them).
struct BusquedaBrent {
    float a, b;        // ends of the interval, a <= b
    float x, w, v;     // best, second best and third point
    float fx, fw, fv;  // their values
    float e, d;        // reference step and current step
    float tol;         // relative tolerance
    float u;           // the abscissa whose value the search waits for
    int iteracion;     // 0 while the value of the start is awaited
};

// Starts a search between `extremo1` and `extremo2` (either order) from `inicio`:
// the first abscissa wanted, `inicio`, is left in busqueda->u.
void iniciar_brent(BusquedaBrent* busqueda, float extremo1, float inicio, float extremo2, float tol);

// Hands over the objective's value at busqueda->u. Returns true when the search wants
// another value (at the new busqueda->u), false when it has ended: the least value is
// then busqueda->fx, at busqueda->x. A search that ends at the iteration limit reports
// "Too many iterations in brent" (see aviso_brent.hpp) before it returns false.
bool continuar_brent(BusquedaBrent* busqueda, float valor);

// The head of one iteration, once the value at busqueda->u has been taken in (and the
// iteration counted): the stopping test, then the next trial point into busqueda->u, with
// e and d. Returns false when the search has converged. The lanes call it for a search
// whose step they cannot vouch for.
bool plantear_brent(BusquedaBrent* busqueda);

}  // namespace anillos
