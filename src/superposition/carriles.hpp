// Which lanes the angle searches of a pair use: AVX-512, AVX2, SSE2, or none (one search after another).
#pragma once

namespace anillos {

enum class Carriles {
    escalar,  // the conditions one after another, each objective value on the x87 path
    sse2,     // the searches of a pair in lockstep, two objective values at a time (on ARM, NEON)
    avx2,     // the same, four at a time (needs AVX2 and FMA)
    avx512,   // the same, eight at a time (needs AVX-512F and DQ besides; the Brent steps sixteen at a time)
};
// Each kind of lanes runs wherever a wider one does: a processor that runs `c` runs
// every kind below it, and the tests ask for "at least" with <.

// The widest lanes this processor runs, chosen at run time.
Carriles carriles_del_procesador();

// The lanes in use: those of the processor, unless the environment variable
// ANILLOS_ESCALAR is set to anything but "0" (then `escalar`). Read once, at the first call.
Carriles carriles_en_uso();

// Overrides the choice (tests and benchmarks); a choice the processor cannot run is
// narrowed to the widest it can.
void usar_carriles(Carriles carriles);

}  // namespace anillos
