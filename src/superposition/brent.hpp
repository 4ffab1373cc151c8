// Brent's bounded one-dimensional minimiser (golden section with parabolic steps).
#pragma once

namespace anillos {

// Searches a minimum of f between the ends `extremo1` and `extremo2` (either order),
// starting at `inicio`, with relative tolerance `tol`. Stores the abscissa of the
// least value through `xmin` and returns that value. At the iteration limit it
// reports "Too many iterations in brent" and returns its best point all the same.
float brent(float extremo1, float inicio, float extremo2, float (*f)(float), float tol, float* xmin);

}  // namespace anillos
