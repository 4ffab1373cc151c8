// Who a file left behind belongs to: the machine, its boot, the process and when it started.
#pragma once

#include <string>
#include <string_view>

namespace anillos {

// The owner of a temporary file, as its name carries it. A process id alone is not enough:
// ids are reused, so the process's start time (in clock ticks since boot) and the boot
// itself tell a later process with the same id apart.
struct Dueno {
    std::string arranque;  // the first characters of the kernel's boot id
    long pid = 0;
    unsigned long long inicio = 0;  // start time, clock ticks since boot
    std::string maquina;            // the host name, reduced to letters, digits, '-' and '.'
};

// This process as a word for a file name, "<boot>-<pid>-<start>.<host>", read afresh on
// every call (a forked child is another owner).
std::string dueno_propio();

// Reads the word that dueno_propio() writes; false when `palabra` is not one.
bool leer_dueno(std::string_view palabra, Dueno* dueno);

enum class EstadoDueno {
    vivo,       // the same process still runs
    terminado,  // this machine, and the process has ended (or the machine has booted since)
    ajeno,      // another machine: whether it still runs cannot be told from here
};
EstadoDueno estado_del_dueno(const Dueno& dueno);

}  // namespace anillos
