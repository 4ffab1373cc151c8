// Centring: moves the geometric centre of a ring to the origin.
#pragma once

namespace anillos {

void centro_geometrico(float* coords);

}  // namespace anillos
