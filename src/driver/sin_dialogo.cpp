// A run from the command line: every parameter given or taken from the data file, no
// question asked, a summary on standard output.
#include "driver/sin_dialogo.hpp"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "anillos_version.hpp"
#include "engine/hilos.hpp"
#include "engine/pares.hpp"
#include "input/leer_archivo.hpp"
#include "input/primer_registro.hpp"
#include "input/registros.hpp"
#include "output/archivos_resultado.hpp"
#include "output/escribir_archivo.hpp"
#include "output/informe.hpp"
#include "output/salidas.hpp"
#include "output/sha256.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

// Closes the data file when the run ends before the reader has taken it over.
struct Datos {
    std::FILE* f = nullptr;
    ~Datos() {
        if (f != nullptr && f != stdin) std::fclose(f);
    }
};

// A result name that is the data file itself, under this name or another.
bool es_el_mismo(const std::string& nombre, const struct stat& datos) {
    struct stat s {};
    return stat(nombre.c_str(), &s) == 0 && s.st_dev == datos.st_dev && s.st_ino == datos.st_ino;
}

}  // namespace

Reanudacion reanudacion_de(const Opciones& o) {
    Reanudacion r;
    // "--punto-control 0": no checkpoint on the way, only the one at the time limit.
    r.intervalo = o.punto_minutos > 0 ? o.punto_minutos * 60 : 1e30;
    r.tiempo_max = o.tiempo_max_horas * 3600;
    return r;
}

int escribir_y_resumir(const Ejecucion& e, const std::string& base, const SalidasPedidas& pedidas,
                       const Reanudacion* reanudacion, bool silencio) {
    Informe informe;
    informe.mensajes = !silencio;
    informe.puntos = false;
    const Seguimiento seguimiento = seguimiento_de(&informe);
    if (reanudacion == nullptr) {
        escribir_resultados(e.pares, base, &seguimiento, &pedidas);
    } else if (escribir_con_punto(e.pares, base, &seguimiento, pedidas, *reanudacion) ==
               FinEscritura::detenido_por_tiempo) {
        return estado_detenido_por_tiempo;
    }
    informe.hilos = e.hilos();
    informe_final(&informe);

    std::printf("%s: %d\npares: %lld\n", local("moléculas").c_str(), leidas,
                static_cast<long long>(informe.estimacion.pares));
    if (!informe.lista.empty()) std::printf("lista: %s\n", informe.lista.c_str());
    if (!informe.detalle.empty()) std::printf("detalle: %s\n", informe.detalle.c_str());
    for (const ArchivoPrevisto& a : informe.binarios) std::printf("binario: %s\n", a.nombre.c_str());
    std::fflush(stdout);
    return 0;
}

int ejecutar_sin_dialogo(const Opciones& o, const Ejecucion& e) {
    GuardaEstado guarda;
    if (o.hilos > 0) fijar_hilos_pares(o.hilos);
    const std::string fuente = nombre_datos(o.datos);
    const std::string con_articulo = o.datos == "-" ? fuente : local("el ") + fuente;
    Datos archivo;
    int error = 0;
    // "-" is standard input, which stays open (no result file may take descriptor 0).
    archivo.f = o.datos == "-" ? stdin : abrir_datos(o.datos, &error);
    if (archivo.f == nullptr) lanzar_error("no se puede leer %s: %s", con_articulo.c_str(), motivo_lectura(error).c_str());
    // Without --max the capacity is what the file can hold at most, known from its size.
    struct stat datos {};
    const bool con_tamano = fstat(fileno(archivo.f), &datos) == 0 && S_ISREG(datos.st_mode);
    if (o.max <= 0 && !con_tamano)
        lanzar_error("%s no tiene un tamaño conocido de antemano; indique la capacidad con --max",
                     con_articulo.c_str());

    // A base that holds ".txt" puts the detail report elsewhere (its first ".txt" and all
    // after it become "_detalle.txt").
    const std::vector<std::string> nombres = nombres_de_resultados(o.base);
    const std::string &lista = nombres[0], &detalle = nombres[1];
    for (const std::string& resultado : nombres)
        if (con_tamano && es_el_mismo(resultado, datos))
            throw ErrorFatal(local("el resultado '") + resultado +
                                 local("' sería el propio archivo de datos; elija otro nombre de resultados"),
                             2);
    if (detalle != o.base + "_detalle.txt")
        decir_aviso(local("el nombre de los resultados '") + o.base +
                    local("' contiene \".txt\": el informe detallado se escribe como '") + detalle +
                    local("', no junto a la lista '") + lista + "'");

    int atomos = o.N;
    std::vector<int> posiciones = o.S;
    if (atomos == 0) {
        std::string motivo;
        std::FILE* lectura = nullptr;
        atomos = atomos_del_primer_registro(archivo.f, &lectura, &motivo);
        if (lectura != nullptr) archivo.f = lectura;
        if (atomos == 0) lanzar_error("%s: %s; indique N con -n", fuente.c_str(), motivo.c_str());
        std::string error_s;
        if (!leer_posiciones(o.posiciones, atomos, &posiciones, &error_s))
            throw ErrorFatal(error_s + local(" (N = ") + std::to_string(atomos) + local(", del primer registro)"), 2);
        if (!o.silencio)
            decir_nota(local("N = ") + std::to_string(atomos) + local(" átomos por anillo, tomado del primer registro ") +
                       (o.datos == "-" ? local("de la entrada estándar") : local("del ") + fuente));
    }
    // The detail file holds s in one byte.
    if (o.detalle_npy && atomos > 255)
        throw ErrorFatal(local("--detalle-npy guarda s en un byte y los anillos tienen ") + std::to_string(atomos) +
                             local(" átomos (255 como máximo)"),
                         2);
    SalidasPedidas pedidas;
    pedidas.lista = !o.sin_lista;
    pedidas.detalle = !o.sin_detalle;
    pedidas.matriz_npy = o.matriz_npy;
    pedidas.detalle_npy = o.detalle_npy;
    pedidas.vecinos = o.vecinos;
    pedidas.datos = o.datos;
    const int capacidad = o.max > 0 ? o.max : capacidad_para(static_cast<std::size_t>(datos.st_size), atomos);
    preparar_estado(atomos, capacidad, posiciones.data(), static_cast<int>(posiciones.size()), hilos_pares());
    // The description names the data by the digest of the bytes the reader took, and so
    // does a checkpoint, which a standard input cannot give again.
    const bool con_punto = o.datos != "-" && (o.punto_minutos > 0 || o.tiempo_max_horas > 0);
    Sha256 resumen;
    if (con_binarios(pedidas) || con_punto) {
        std::FILE* const con_resumen = leer_con_sha256(archivo.f, &resumen);
        if (con_resumen == nullptr) throw std::bad_alloc();
        archivo.f = con_resumen;
    }
    std::FILE* const leido = archivo.f;
    archivo.f = nullptr;  // the reader closes it
    leer_datos(o.datos, leido);
    if (con_binarios(pedidas) || con_punto) pedidas.sha256 = terminar_sha256(&resumen);
    if (!con_punto) return escribir_y_resumir(e, o.base, pedidas, nullptr, o.silencio);

    Reanudacion reanudacion = reanudacion_de(o);
    PuntoControl& p = reanudacion.datos;
    p.version = ANILLOS_VERSION;
    p.datos = o.datos;
    char absoluta[PATH_MAX];
    p.datos_abierto = realpath(o.datos.c_str(), absoluta) != nullptr ? absoluta : o.datos;
    p.sha256 = pedidas.sha256;
    p.N = N;
    p.capacidad = max;
    p.S.assign(S, S + size_s);
    return escribir_y_resumir(e, o.base, pedidas, &reanudacion, o.silencio);
}

}  // namespace anillos
