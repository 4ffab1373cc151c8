// Brent's minimiser: the rotation angle at which a candidate ring lies closest to the first ring.
#include "superposition/brent.hpp"

#include "superposition/brent_reanudable.hpp"

namespace anillos {

float brent(float extremo1, float inicio, float extremo2, float (*f)(float), float tol, float* xmin) {
    BusquedaBrent busqueda;
    iniciar_brent(&busqueda, extremo1, inicio, extremo2, tol);
    while (continuar_brent(&busqueda, f(busqueda.u))) {
    }
    *xmin = busqueda.x;
    return busqueda.fx;
}

}  // namespace anillos
