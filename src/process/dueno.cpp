// Who a file left behind belongs to: the machine, its boot, the process and when it started.
#include "process/dueno.hpp"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>

namespace anillos {

namespace {

// Builds a word that names the running process, reads such a word back, and judges from it whether
// that process still runs. The writer and the judge get host and boot through the same helpers, so
// a fallback value compares equal on both sides. The host is compared first, then the boot, and
// only then the process, because an id and a start time mean something only within one boot of one
// machine.
constexpr std::size_t largo_arranque = 8;
constexpr std::size_t largo_maquina = 64;

// Dropping everything but hex digits keeps '-' free to separate the fields of the word. An
// unreadable id gives "0", itself a hex digit, so leer_dueno still accepts the word.
std::string arranque_actual() {
    std::ifstream f("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(f, id);
    std::string hex;
    for (char c : id)
        if (std::isxdigit(static_cast<unsigned char>(c)) && hex.size() < largo_arranque) hex += c;
    return hex.empty() ? "0" : hex;
}

// The 22nd field of /proc/PID/stat, counted after the command's name, which may hold
// blanks and parentheses of its own; 0 when the process is not there.
unsigned long long inicio_de(long pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linea;
    if (!std::getline(f, linea)) return 0;
    const std::size_t cierre = linea.rfind(')');
    if (cierre == std::string::npos) return 0;
    std::istringstream resto(linea.substr(cierre + 1));
    std::string campo;
    // The first field after the name is the third of the line, hence the count from 3.
    for (int n = 3; n <= 22 && resto >> campo; ++n)
        if (n == 22) return std::strtoull(campo.c_str(), nullptr, 10);
    return 0;
}

std::string maquina_actual() {
    char nombre[HOST_NAME_MAX + 1] = {};
    // The byte held back from gethostname stays zero, so a name cut short is still terminated.
    if (gethostname(nombre, sizeof nombre - 1) != 0 || nombre[0] == '\0') return "-";
    std::string m;
    for (const char* c = nombre; *c != '\0' && m.size() < largo_maquina; ++c)
        m += std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '.' ? *c : '_';
    return m;
}

// The whole text must be the number: "12x" fails because reading stops before its end, and an
// overflowing value fails too.
template <class T>
bool numero(std::string_view texto, T* valor) {
    if (texto.empty()) return false;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), *valor);
    return error == std::errc() && fin == texto.data() + texto.size();
}

}  // namespace

std::string dueno_propio() {
    const long pid = getpid();
    return arranque_actual() + "-" + std::to_string(pid) + "-" + std::to_string(inicio_de(pid)) + "." +
           maquina_actual();
}

// Cuts at the first '.', since the host may hold more: "3f2a91bc-412-98765.nodo.red" gives host
// "nodo.red". `dueno` is written only on success.
bool leer_dueno(std::string_view palabra, Dueno* dueno) {
    const std::size_t punto = palabra.find('.');
    if (punto == std::string_view::npos || punto + 1 == palabra.size()) return false;
    const std::string_view ids = palabra.substr(0, punto);
    const std::size_t guion1 = ids.find('-');
    const std::size_t guion2 = guion1 == std::string_view::npos ? guion1 : ids.find('-', guion1 + 1);
    if (guion2 == std::string_view::npos || guion1 == 0) return false;
    Dueno d;
    d.arranque = std::string(ids.substr(0, guion1));
    for (char c : d.arranque)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Zero and negative ids are refused because kill() takes them as process groups.
    if (!numero(ids.substr(guion1 + 1, guion2 - guion1 - 1), &d.pid) || d.pid <= 0) return false;
    if (!numero(ids.substr(guion2 + 1), &d.inicio)) return false;
    d.maquina = std::string(palabra.substr(punto + 1));
    *dueno = d;
    return true;
}

EstadoDueno estado_del_dueno(const Dueno& dueno) {
    if (dueno.maquina != maquina_actual()) return EstadoDueno::ajeno;
    if (dueno.arranque != arranque_actual()) return EstadoDueno::terminado;
    // Without /proc, or without a start time in the name, the id alone decides.
    if (inicio_de(getpid()) == 0 || dueno.inicio == 0)
        return kill(static_cast<pid_t>(dueno.pid), 0) == 0 || errno == EPERM ? EstadoDueno::vivo
                                                                             : EstadoDueno::terminado;
    // An ended process reads as start 0, which cannot equal the nonzero start that reaches this
    // line.
    return inicio_de(dueno.pid) == dueno.inicio ? EstadoDueno::vivo : EstadoDueno::terminado;
}

}  // namespace anillos
