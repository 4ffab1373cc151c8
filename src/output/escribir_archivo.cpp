// The results: the distance list "<base>.txt" and the detail report "<base>_detalle.txt", and
// the binary files that the command line may add.
#include "output/escribir_archivo.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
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
#include "process/dueno.hpp"
#include "process/senales.hpp"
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
    // The checkpoint, when the run keeps one.
    const Reanudacion* reanudacion = nullptr;
    std::string base;
    std::string ruta_punto;
    PuntoControl punto;
    std::int64_t avisos = 0;
    bool con_punto_guardado = false;  // a checkpoint of this run stands on the disk
    bool detenido_por_tiempo = false;
    using Reloj = std::chrono::steady_clock;
    Reloj::time_point inicio{}, ultimo_punto{};

    Resultados() = default;
    Resultados(const Resultados&) = delete;
    Resultados& operator=(const Resultados&) = delete;
    // A run that ends early for any other reason (memory, a failure on a thread) after a
    // checkpoint keeps it and its files: the work done is not lost with it.
    ~Resultados() {
        if (con_punto_guardado) archivos.conservar();
    }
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
    r->avisos += par.avisos;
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

// "continúela con 'anillos --reanudar BASE' o descártela con 'anillos --descartar BASE'".
std::string salidas_del_punto(const std::string& base) {
    const std::string p = programa();
    return local("continúela con '") + p + " --reanudar " + base + local("' o descártela con '") + p +
           " --descartar " + base + "'";
}

// The checkpoint brought up to the pairs written: the files written out to the disk first,
// so that their sizes hold whatever happens after. Returns 0 or the reason of a failure.
int tomar_punto(Resultados* r) {
    PuntoControl& p = r->punto;
    p.hechos = r->hechos;
    p.registro = r->registro;
    p.avisos = r->avisos;
    if (const int e = r->archivos.asegurar(&p.tamanos); e != 0) return e;
    if (r->binaria.vecinos != nullptr) {
        p.indices = r->binaria.indices;
        p.distancias = r->binaria.distancias;
    }
    if (const int e = guardar_punto(p, r->ruta_punto); e != 0) return e;
    if (!r->con_punto_guardado) r->archivos.guardar_para_reanudar();
    r->con_punto_guardado = true;
    r->ultimo_punto = Resultados::Reloj::now();
    return 0;
}

// "en el par 1 234 de 5 000, con su punto de control: continúela con ..."
std::string donde_queda(const Resultados& r) {
    return local("tras ") + cifras(r.hechos) + " de " + contar(pares_de(r.L), "par", "pares") +
           local(", con su punto de control: ") + salidas_del_punto(r.base);
}

// A stop asked for by a signal: the checkpoint brought up to date, one line, and the end by
// that signal. When the checkpoint cannot be written, the last one stands, if any.
[[noreturn]] void detener_por_senal(Resultados* r, int senal) {
    const int e = tomar_punto(r);
    std::fflush(stdout);
    std::fputs("\n", stderr);
    const std::string cual = std::to_string(senal) + " (" + nombre_de_senal(senal) + ") ";
    if (e == 0)
        decir_nota(local("ejecución detenida por la señal ") + cual + donde_queda(*r));
    else if (r->con_punto_guardado)
        decir_aviso(local("ejecución detenida por la señal ") + cual + local("sin poner al día su punto de control (") +
                    motivo_error(e) + local("): sigue el anterior; ") + salidas_del_punto(r->base));
    else
        decir_aviso(local("ejecución detenida por la señal ") + cual + local("sin punto de control (") +
                    motivo_error(e) + ")");
    terminar_por_senal(senal);
}

// Between two blocks: a stop asked for, the time limit, or the time for a checkpoint.
bool mirar_punto(Resultados* r) {
    if (const int senal = parada_pedida(); senal != 0) detener_por_senal(r, senal);
    const Resultados::Reloj::time_point ahora = Resultados::Reloj::now();
    const double desde_inicio = std::chrono::duration<double>(ahora - r->inicio).count();
    if (r->reanudacion->tiempo_max > 0 && desde_inicio >= r->reanudacion->tiempo_max) {
        if (const int e = tomar_punto(r); e != 0) {
            anotar_error(r, e);
            return false;
        }
        r->detenido_por_tiempo = true;
        return false;
    }
    if (std::chrono::duration<double>(ahora - r->ultimo_punto).count() >= r->reanudacion->intervalo) {
        if (const int e = tomar_punto(r); e != 0) {
            anotar_error(r, e);
            return false;
        }
    }
    return true;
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
    if (hubo_error(r)) return false;
    return r->reanudacion == nullptr || mirar_punto(r);
}

// A failed write or close leaves no result that could pass for a complete one: the files'
// owner removes both on the way out.
[[noreturn]] void abandonar(Resultados* r) {
    const std::string motivo = motivo_error(r->error_escritura);
    // After a checkpoint the work done stays: a full disk freed, the run goes on from there.
    if (r->con_punto_guardado) {
        r->archivos.conservar();
        lanzar_error("no se pudieron escribir los resultados (%s); la ejecución queda %s", motivo.c_str(),
                     donde_queda(*r).c_str());
    }
    lanzar_error("no se pudieron escribir los resultados (%s); %s", motivo.c_str(), r->archivos.abandonar().c_str());
}

// The unfinished files of ended runs that creating the files met, on standard error.
void avisar_huerfanos(const Creacion& c) {
    const std::string aviso = explicar_huerfanos(c);
    if (!aviso.empty()) decir_aviso(aviso);
}

// A run that goes on: the pairs written, the record and the neighbours as its checkpoint
// left them.
void reanudar_binaria(Resultados* r) {
    const PuntoControl& p = *r->reanudacion->desde;
    r->hechos = p.hechos;
    r->registro = p.registro;
    r->avisos = p.avisos;
    r->binaria.escritos = p.hechos;
    if (r->binaria.vecinos != nullptr) {
        r->binaria.indices = p.indices;
        r->binaria.distancias = p.distancias;
    }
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
    if (r.reanudacion != nullptr && r.reanudacion->desde != nullptr)
        reanudar_binaria(&r);
    else if (r.con_binaria)
        empezar_binaria(&r.binaria);
    // Without text files the engine formats nothing; the next run starts as before.
    struct Texto {
        ~Texto() { texto_de_entradas = true; }
    } const restaurar;
    texto_de_entradas = r.lista != nullptr || r.detalle != nullptr;
    struct Desde {
        ~Desde() {
            primer_par = 0;
            diferir_paradas(false);
        }
    } const desde;
    primer_par = r.hechos;
    if (r.reanudacion != nullptr) {
        r.inicio = r.ultimo_punto = Resultados::Reloj::now();
        diferir_paradas(true);
    }
    const bool completo = calcular(r.L, entregar_bloque, &r);
    // The pairs are done: a signal from here on ends the run as without a checkpoint (the
    // files that one holds stay).
    diferir_paradas(false);
    if (seg != nullptr && seg->terminar != nullptr) seg->terminar(seg->contexto);
    if (r.detenido_por_tiempo && !hubo_error(&r)) {
        r.archivos.conservar();
        std::fflush(stdout);
        decir_nota(local("ejecución detenida por --tiempo-max ") + donde_queda(r));
        return;
    }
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
    try {
        r.archivos.confirmar();
    } catch (...) {
        // Its files are gone (confirmar says where any stay): so goes their checkpoint.
        if (r.con_punto_guardado) borrar_punto(r.ruta_punto);
        r.con_punto_guardado = false;
        throw;
    }
    if (r.con_punto_guardado) borrar_punto(r.ruta_punto);
    r.con_punto_guardado = false;
}

// The checkpoint's fixed part: the run, its files and their unfinished names.
void preparar_punto(Resultados* r, const std::string& base, const Reanudacion& reanudacion) {
    r->reanudacion = &reanudacion;
    r->base = base;
    r->ruta_punto = ruta_punto(base);
    r->punto = reanudacion.datos;
    r->punto.L = r->L;
    r->punto.pedidas = r->pedidas;
    r->punto.dueno = dueno_propio();
    r->punto.temporales.clear();
    for (std::size_t k = 0; k < r->archivos.cuantos(); ++k) r->punto.temporales.push_back(r->archivos.temporal(k));
}

void preguntar_y_escribir(CalculoPares calcular, const Seguimiento* seguimiento, const Reanudacion* reanudacion) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    if (reanudacion != nullptr) {
        r.pedidas.datos = reanudacion->datos.datos;
        r.pedidas.sha256 = reanudacion->datos.sha256;
    }

    std::fputs("Fichero de escritura de la matriz de distancias (sin extension): ", stdout);
    std::string base;
    for (;;) {
        base = preguntar_palabra("el nombre de los archivos de resultados");
        r.salidas = archivos_de_salida(base, r.pedidas);
        // A stopped run's base is taken as its files would be.
        if (access(ruta_punto(base).c_str(), F_OK) == 0) {
            std::fflush(stdout);
            std::fputs("\n", stderr);
            decir_error(explicar_punto_pendiente(base));
            std::fputs("\nEspecifique otro: ", stdout);
            continue;
        }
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
    if (reanudacion != nullptr) preparar_punto(&r, base, *reanudacion);
    escribir_pares(calcular, &r);
}

// The files of a run that asks nothing, created under their unfinished names; a taken name or
// a folder that cannot hold them ends the run with its reason.
void crear_sin_preguntar(Resultados* r) {
    const Creacion c = r->archivos.crear(nombres_de(r->salidas));
    avisar_huerfanos(c);
    if (c.estado == Creacion::Estado::tomado)
        lanzar_error("el archivo '%s' ya existe; elija otro nombre de resultados (no se sobrescribe ninguno)",
                     c.archivo.c_str());
    if (!c) throw ErrorFatal(explicar(c) + local("; no se ha escrito ningún resultado"));
}

void escribir_con_nombre(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                         const SalidasPedidas& pedidas) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    r.pedidas = pedidas;
    r.salidas = archivos_de_salida(base, pedidas);
    crear_sin_preguntar(&r);
    escribir_pares(calcular, &r);
}

FinEscritura con_punto(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                       const SalidasPedidas& pedidas, const Reanudacion& reanudacion) {
    Resultados r;
    r.L = leidas;
    r.seguimiento = seguimiento;
    r.pedidas = pedidas;
    r.salidas = archivos_de_salida(base, pedidas);
    const PuntoControl* desde = reanudacion.desde;
    if (desde == nullptr) {
        if (access(ruta_punto(base).c_str(), F_OK) == 0) throw ErrorFatal(explicar_punto_pendiente(base));
        crear_sin_preguntar(&r);
    } else {
        // Only unfinished files of this program beside their results are ever cut.
        bool propios = desde->temporales.size() == r.salidas.size();
        for (std::size_t k = 0; propios && k < r.salidas.size(); ++k) {
            Dueno d;
            propios = carpeta_de(desde->temporales[k]) == carpeta_de(r.salidas[k].nombre) &&
                      es_temporal(sin_carpeta(desde->temporales[k]), &d);
        }
        if (!propios)
            throw ErrorFatal(local("el punto de control de '") + base +
                             local("' no corresponde a sus archivos; no se puede continuar (nada se ha tocado)"));
        const Creacion c = r.archivos.reabrir(nombres_de(r.salidas), desde->temporales, desde->tamanos);
        if (c.estado == Creacion::Estado::tomado)
            lanzar_error("'%s' ya existe: esos resultados ya se publicaron y no se tocan", c.archivo.c_str());
        if (!c)
            throw ErrorFatal(explicar(c) + local("; no se puede continuar la ejecución de '") + base +
                             local("' (nada se ha tocado)"));
        r.con_punto_guardado = true;  // the checkpoint it goes on from
    }
    preparar_punto(&r, base, reanudacion);
    escribir_pares(calcular, &r);
    return r.detenido_por_tiempo ? FinEscritura::detenido_por_tiempo : FinEscritura::publicado;
}

}  // namespace

std::string explicar_punto_pendiente(const std::string& base) {
    return local("'") + base + local("' tiene un punto de control de una ejecución detenida; ") +
           salidas_del_punto(base);
}

FinEscritura escribir_con_punto(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                                const SalidasPedidas& pedidas, const Reanudacion& reanudacion) {
    return con_punto(calcular, base, seguimiento, pedidas, reanudacion);
}

void escribir_archivo(CalculoPares calcular, const Seguimiento* seguimiento, const Reanudacion* reanudacion) {
    preguntar_y_escribir(calcular, seguimiento, reanudacion);
}

void escribir_resultados(CalculoPares calcular, const std::string& base, const Seguimiento* seguimiento,
                         const SalidasPedidas* pedidas) {
    escribir_con_nombre(calcular, base, seguimiento, pedidas != nullptr ? *pedidas : SalidasPedidas{});
}

}  // namespace anillos
