// Unfinished result files that nothing owns any more: left by a run that was killed outright.
#include "output/archivos_resultado_huerfanos.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "output/punto_control.hpp"

namespace anillos {

namespace {

// Names unfinished result files after their owner, and later reads that owner back to decide which
// to remove. plantilla_temporal and es_temporal are two halves of one format, so a change to the
// mark, the random part or the final ~ concerns both. borrar_huerfanos takes the names in a folder
// that es_temporal accepts and removes a file only when estado_del_dueno says its owner has ended.
constexpr std::string_view marca = ".incompleto.";
constexpr std::size_t largo_azar = 6;  // the XXXXXX of the template

}  // namespace

std::string plantilla_temporal(const std::string& nombre, const std::string& dueno) {
    const std::size_t barra = nombre.rfind('/');
    const std::size_t inicio = barra == std::string::npos ? 0 : barra + 1;
    const std::string sufijo = std::string(marca) + dueno + ".XXXXXX~";
    std::string parte = nombre.substr(inicio);
    // The 1 is the leading dot. With a NAME_MAX of 255 and an owner of 20 characters, the suffix
    // takes 12 + 20 + 8 = 40 and leaves 214 for the result's name.
    const std::size_t cabe = NAME_MAX - 1 - sufijo.size();
    if (parte.size() > cabe) parte.resize(cabe);
    return nombre.substr(0, inicio) + "." + parte + sufijo;
}

bool es_temporal(std::string_view nombre, Dueno* dueno) {
    if (!nombre.empty() && nombre.back() == '~') nombre.remove_suffix(1);
    if (nombre.size() < 1 + marca.size() + largo_azar + 1 || nombre[0] != '.') return false;
    // In .x.incompleto.D.abcdef, 22 characters long, this is position 15; the mark starts at 2 and
    // the owner is the one character at 14.
    const std::size_t punto = nombre.size() - largo_azar - 1;
    if (nombre[punto] != '.') return false;
    // The part of the result name may hold the mark too: the owner follows its last one.
    const std::size_t en = nombre.rfind(marca, punto);
    // A mark at 0 has the leading dot as its own first character, so no result name stands before
    // it.
    if (en == std::string_view::npos || en == 0) return false;
    const std::size_t desde = en + marca.size();
    return desde < punto && leer_dueno(nombre.substr(desde, punto - desde), dueno);
}

std::string carpeta_de(const std::string& ruta) {
    const std::size_t barra = ruta.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : ruta.substr(0, barra);
}

void borrar_huerfanos(const std::string& carpeta, Huerfanos* huerfanos) {
    DIR* dir = opendir(carpeta.c_str());
    if (dir == nullptr) return;
    const int fd = dirfd(dir);
    const std::string prefijo = carpeta == "." ? "" : carpeta == "/" ? "/" : carpeta + "/";
    // A stopped run's files wait for it to be continued, whoever wrote them.
    const std::vector<std::string> con_punto = temporales_con_punto(carpeta);
    while (const dirent* entrada = readdir(dir)) {
        Dueno dueno;
        if (!es_temporal(entrada->d_name, &dueno)) continue;
        if (std::find(con_punto.begin(), con_punto.end(), entrada->d_name) != con_punto.end()) continue;
        struct stat datos {};
        // A symbolic link is examined itself, so the next test drops it whatever it points to.
        if (fstatat(fd, entrada->d_name, &datos, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(datos.st_mode) || datos.st_uid != geteuid()) continue;
        const EstadoDueno estado = estado_del_dueno(dueno);
        if (estado == EstadoDueno::ajeno) huerfanos->ajenos.push_back(prefijo + entrada->d_name);
        if (estado != EstadoDueno::terminado) continue;
        // A file that is already gone by now enters neither list.
        if (unlinkat(fd, entrada->d_name, 0) == 0)
            huerfanos->borrados.push_back(prefijo + entrada->d_name);
        else if (errno != ENOENT)
            huerfanos->quedan.push_back(prefijo + entrada->d_name);
    }
    closedir(dir);
}

}  // namespace anillos
