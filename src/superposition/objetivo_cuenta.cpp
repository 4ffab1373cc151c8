// The thread's count of the objective kernels' quick passes (objetivo_carriles.hpp).
#include "superposition/objetivo_carriles.hpp"

namespace anillos {

thread_local constinit CuentaFiltro cuenta_filtro_del_hilo{0, 0};

}  // namespace anillos
