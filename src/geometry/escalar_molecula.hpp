// Scale normalisation: divides a ring by its mean bond length into its slot of If.
#pragma once

namespace anillos {

void escalar_molecula(const float* coords, int index);

}  // namespace anillos
