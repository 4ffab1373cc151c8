// The results: the distance list "<base>.txt" and the detail report "<base>_detalle.txt", and
// the binary files that the command line may add.
#include "output/escribir_archivo.hpp"

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/dialogo.hpp"
#include "output/archivos_resultado.hpp"
#include "output/binarios.hpp"
#include "output/entrada_par.hpp"
#include "output/json_resultados.hpp"
#include "output/motivo_error.hpp"
#include "output/npy.hpp"
#include "output/seguimiento.hpp"
#include "pares/orden_pares.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"
#include "superposition/aviso_brent.hpp"

namespace anillos {

namespace {

struct Resultados {
    ArchivosResultado archivos;
    int L = 0;
    // The best-match record as a one-thread run leaves it: a pair with no candidate
    // below the starting distance keeps the previous pair's condition and angle.
    ResultadoPar registro{};
    int error_escritura = 0;
    const Seguimiento* seguimiento = nullptr;
    std::int64_t hechos = 0;
    SalidasPedidas pedidas;
    std::vector<ArchivoDeSalida> salidas;  // in the order of the files of `archivos`
    // The text files, null when left out; the binary ones and the description.
    std::FILE* lista = nullptr;
    std::FILE* detalle = nullptr;
    std::FILE* descripcion = nullptr;
    SalidaBinaria binaria;
    bool con_binaria = false;
};

// The name of the file of kind `tipo`, or "" when it is not written.
std::string nombre_de(const Resultados& r, Salida tipo) {
    for (std::size_t k = 0; k < r.salidas.size(); ++k)
        if (r.salidas[k].tipo == tipo) return r.archivos.nombre(k);
    return "";
}

std::vector<std::string> nombres_de(const std::vector<ArchivoDeSalida>& salidas) {
    std::vector<std::string> nombres;
    nombres.reserve(salidas.size());
    for (const ArchivoDeSalida& a : salidas) nombres.push_back(a.nombre);
    return nombres;
}

// The created files, each to its writer.
void repartir_archivos(Resultados* r) {
    for (std::size_t k = 0; k < r->salidas.size(); ++k) {
        std::FILE* f = r->archivos.archivo(k);
        switch (r->salidas[k].tipo) {
            case Salida::lista: r->lista = f; break;
            case Salida::detalle: r->detalle = f; break;
            case Salida::matriz: r->binaria.matriz = f; break;
            case Salida::detalle_npy: r->binaria.detalle = f; break;
            case Salida::vecinos: r->binaria.vecinos = f; break;
            case Salida::descripcion: r->descripcion = f; break;
        }
    }
    r->con_binaria = r->binaria.matriz != nullptr || r->binaria.detalle != nullptr || r->binaria.vecinos != nullptr;
    r->binaria.L = r->L;
    r->binaria.K = r->pedidas.vecinos;
}

// The description of every file written; it says nothing that the pairs change, so it is
// known, and its size, before they are computed.
std::string describir(const Resultados* r) {
    if (r->descripcion == nullptr) return "";
    DescripcionResultados d;
    d.N = N;
    d.S.assign(S, S + size_s);
    d.L = r->L;
    d.nombres = nombres;
    d.largo_ranura = long_max_nombre;
    d.datos = r->pedidas.datos;
    d.sha256 = r->pedidas.sha256;
    d.matriz = sin_carpeta(nombre_de(*r, Salida::matriz));
    d.detalle = sin_carpeta(nombre_de(*r, Salida::detalle_npy));
    d.vecinos = sin_carpeta(nombre_de(*r, Salida::vecinos));
    d.K = r->pedidas.vecinos;
    d.lista = sin_carpeta(nombre_de(*r, Salida::lista));
    d.informe = sin_carpeta(nombre_de(*r, Salida::detalle));
    return texto_json(d);
}

// The binary files and their sizes, for the report of the run.
std::vector<ArchivoPrevisto> binarios_previstos(const Resultados& r, std::size_t largo_descripcion) {
    const std::int64_t P = pares_de(r.L), K = r.pedidas.vecinos;
    std::vector<ArchivoPrevisto> a;
    for (const ArchivoDeSalida& s : r.salidas) switch (s.tipo) {
            case Salida::matriz: a.push_back({s.nombre, bytes_npy(dtype_matriz, {P}, P, bytes_matriz)}); break;
            case Salida::detalle_npy: a.push_back({s.nombre, bytes_npy(dtype_detalle, {P}, P, bytes_detalle)}); break;
            case Salida::vecinos:
                a.push_back({s.nombre, bytes_npy(dtype_vecinos, {r.L, K}, r.L * K, bytes_vecino)});
                break;
            case Salida::descripcion: a.push_back({s.nombre, largo_descripcion}); break;
            default: break;
        }
    return a;
}

// Keeps the first failure's reason.
void anotar_error(Resultados* r, int numero_error) {
    if (r->error_escritura == 0) r->error_escritura = numero_error != 0 ? numero_error : EIO;
}

bool hubo_error(Resultados* r) {
    const int e = r->archivos.error_de_escritura();
    if (e != 0) anotar_error(r, e);
    return e != 0;
}

// Every pair passes here once, in pair order, whichever engine computed it and wherever its
// entry was formatted, with the best-match record that its entry shows: the minimiser's
// messages and the dots go to standard output at their pair, the progress is told every 256
// pairs and at every row's end. Whatever else is made of the results takes them here.
void pasar_par(Resultados* r, int i, int j, const ResultadoPar& par, const ResultadoPar& registro) {
    imprimir_avisos_brent(par.avisos);
    if (r->con_binaria) anotar_binaria(&r->binaria, i, j, par, registro);
    ++r->hechos;
    const Seguimiento* seg = r->seguimiento;
    if (j == r->L - 1 || r->hechos % 256 == 0)
        if (seg != nullptr && seg->avanzar != nullptr) seg->avanzar(seg->contexto, r->hechos);
    if (j == r->L - 1 && (seg == nullptr || seg->puntos)) {
        std::fputc('.', stdout);
        std::fflush(stdout);
    }
}

// A block in pair order: the writer formats the entries that came without text, from the
// record that the pairs before left, and appends the others as they came.
bool entregar_bloque(void* contexto, const BloquePares& b) {
    Resultados* r = static_cast<Resultados*>(contexto);
    int i = b.i, j = b.j;
    for (long long k = 0; k < b.n; ++k) {
        const ResultadoPar& par = b.resultados[k];
        anotar_registro(par, &r->registro);
        if (k < b.sin_texto && (r->lista != nullptr || r->detalle != nullptr))
            escribir_entrada(r->lista, r->detalle, i, j, par, r->registro);
        pasar_par(r, i, j, par, r->registro);
        siguiente_par(r->L, &i, &j);
    }
    if (b.largo_lista != 0 && r->lista != nullptr) std::fwrite(b.lista, 1, b.largo_lista, r->lista);
    if (b.largo_detalle != 0 && r->detalle != nullptr) std::fwrite(b.detalle, 1, b.largo_detalle, r->detalle);
    return !hubo_error(r);
}

// A failed write or close leaves no result that could pass for a complete one: the files'
// owner removes both on the way out.
[[noreturn]] void abandonar(Resultados* r) {
    const std::string motivo = motivo_error(r->error_escritura);
    lanzar_error("no se pudieron escribir los resultados (%s); %s", motivo.c_str(), r->archivos.abandonar().c_str());
}

// The unfinished files of ended runs that creating the files met, on standard error.
void avisar_huerfanos(const Creacion& c) {
    const std::string aviso = explicar_huerfanos(c);
    if (!aviso.empty()) decir_aviso(aviso);
}

// Every pair into the created files, then the neighbours and the description, and all
// closed; a failure removes them and ends the run.
void escribir_pares(CalculoPares calcular, Resultados* rr) {
    Resultados& r = *rr;
    repartir_archivos(&r);
    const std::string descripcion = describir(&r);
    const Seguimiento* seg = r.seguimiento;
    if (seg != nullptr && seg->empezar != nullptr)
        seg->empezar(seg->contexto, r.L, nombre_de(r, Salida::lista), nombre_de(r, Salida::detalle),
                     binarios_previstos(r, descripcion.size()));
    if (r.con_binaria) empezar_binaria(&r.binaria);
    // Without text files the engine formats nothing; the next run starts as before.
    struct Texto {
        ~Texto() { texto_de_entradas = true; }
    } const restaurar;
    texto_de_entradas = r.lista != nullptr || r.detalle != nullptr;
    const bool completo = calcular(r.L, entregar_bloque, &r);
    if (seg != nullptr && seg->terminar != nullptr) seg->terminar(seg->contexto);
    if (!completo || hubo_error(&r)) abandonar(&r);
    if (seg == nullptr || seg->puntos) {
        std::fputc('.', stdout);  // the last molecule has no pair of its own
        std::fflush(stdout);
    }
    if (r.con_binaria) terminar_binaria(&r.binaria);
    if (r.descripcion != nullptr) std::fwrite(descripcion.data(), 1, descripcion.size(), r.descripcion);
    if (hubo_error(&r)) abandonar(&r);
    if (const int e = r.archivos.cerrar(); e != 0) anotar_error(&r, e);
    if (r.error_escritura != 0) abandonar(&r);
    r.archivos.confirmar();
}

void preguntar_y_escribir(CalculoPares calcular, const Seguimiento* seguimiento) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;

    std::fputs("Fichero de escritura de la matriz de distancias (sin extension): ", stdout);
    for (;;) {
        r.salidas = archivos_de_salida(preguntar_palabra("el nombre de los archivos de resultados"), r.pedidas);
        const Creacion c = r.archivos.crear(nombres_de(r.salidas));
        avisar_huerfanos(c);
        if (c) break;
        std::fflush(stdout);
        std::fputs("\n", stderr);
        decir_error(explicar(c));
        std::fputs(c.estado == Creacion::Estado::tomado ? "\nEl archivo ya existe. Especifique otro: "
                                                        : "\nEspecifique otro: ",
                   stdout);
    }
    escribir_pares(calcular, &r);
}

void escribir_con_nombre(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                         const SalidasPedidas& pedidas) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    r.pedidas = pedidas;
    r.salidas = archivos_de_salida(base, pedidas);
    const Creacion c = r.archivos.crear(nombres_de(r.salidas));
    avisar_huerfanos(c);
    if (c.estado == Creacion::Estado::tomado)
        lanzar_error("el archivo '%s' ya existe; elija otro nombre de resultados (no se sobrescribe ninguno)",
                     c.archivo.c_str());
    if (!c) throw ErrorFatal(explicar(c) + local("; no se ha escrito ningún resultado"));
    escribir_pares(calcular, &r);
}

}  // namespace

void escribir_archivo(CalculoPares calcular, const Seguimiento* seguimiento) {
    preguntar_y_escribir(calcular, seguimiento);
}

void escribir_resultados(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                         const SalidasPedidas* pedidas) {
    escribir_con_nombre(calcular, base, seguimiento, pedidas != nullptr ? *pedidas : SalidasPedidas{});
}

}  // namespace anillos
