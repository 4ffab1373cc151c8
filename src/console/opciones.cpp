// The command line: --help, --version and a run without dialogue.
#include "console/opciones.hpp"

#include <cstdio>
#include <cstring>

#include "anillos_version.hpp"
#include "console/dialogo.hpp"
#include "console/limites.hpp"

namespace {

// A whole argument read as the dialogue reads an answer: one integer and nothing after it.
Respuesta entero_de(const std::string& texto, int* valor) {
    if (texto.empty()) return Respuesta::no_numero;
    std::FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
    if (f == nullptr) return Respuesta::no_numero;
    Respuesta r = leer_entero(f, valor);
    if (r == Respuesta::fin_entrada || (r == Respuesta::numero && std::fgetc(f) != EOF)) r = Respuesta::no_numero;
    std::fclose(f);
    // "%d" skips leading blanks; an argument must be the number alone.
    if (r == Respuesta::numero && (texto[0] == ' ' || texto[0] == '\t')) r = Respuesta::no_numero;
    return r;
}

bool leer_numero(const char* opcion, const std::string& texto, int minimo, int maximo, int* valor, std::string* error) {
    const Respuesta respuesta = entero_de(texto, valor);
    const std::string motivo = motivo_no_valido(respuesta, *valor, minimo, maximo);
    if (motivo.empty()) return true;
    *error = std::string(opcion) + " '" + texto + "': " + motivo;
    return false;
}

// "1-6", "1,3,5", "3,1,3" or "1-3,5": start positions in order, ranges ascending.
bool leer_posiciones(const std::string& texto, int N, std::vector<int>* S, std::string* error) {
    S->clear();
    std::size_t p = 0;
    for (;;) {
        const std::size_t coma = texto.find(',', p);
        const std::string parte = texto.substr(p, coma == std::string::npos ? std::string::npos : coma - p);
        const std::size_t guion = parte.find('-', 1);
        int desde = 0, hasta = 0;
        if (guion == std::string::npos) {
            if (!leer_numero("-s", parte, minimo_posicion, N, &desde, error)) return false;
            hasta = desde;
        } else {
            if (!leer_numero("-s", parte.substr(0, guion), minimo_posicion, N, &desde, error) ||
                !leer_numero("-s", parte.substr(guion + 1), minimo_posicion, N, &hasta, error))
                return false;
            if (hasta < desde) {
                *error = "-s '" + parte + "': el rango va hacia atras; escriba el menor primero";
                return false;
            }
        }
        for (int s = desde; s <= hasta; ++s) S->push_back(s);
        if (coma == std::string::npos) return true;
        p = coma + 1;
    }
}

}  // namespace

Orden analizar_opciones(int argc, const char* const* argv, Opciones* o, std::string* error) {
    if (argc <= 1) return Orden::dialogo;
    *o = Opciones{};
    std::string atomos, posiciones, capacidad;
    bool hay[4] = {false, false, false, false};  // -n -s -i -o
    bool hay_max = false;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k], valor;
        if (arg == "-h" || arg == "--help" || arg == "--ayuda") return Orden::ayuda;
        if (arg == "-V" || arg == "--version") return Orden::version;
        // --opcion=valor, -nvalor or the value in the next argument.
        bool valor_pegado = false;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t igual = arg.find('=');
            if (igual != std::string::npos) {
                valor = arg.substr(igual + 1);
                arg.resize(igual);
                valor_pegado = true;
            }
        } else if (arg.size() > 2 && arg[0] == '-') {
            valor = arg.substr(2);
            arg.resize(2);
            valor_pegado = true;
        }
        struct Nombre {
            const char *corta, *larga;
        } const nombres[] = {
            {"-n", "--atomos"}, {"-s", "--posiciones"}, {"-i", "--entrada"}, {"-o", "--salida"}, {"-m", "--max"}};
        int cual = -1;
        for (int q = 0; q < 5; ++q)
            if (arg == nombres[q].corta || arg == nombres[q].larga) cual = q;
        if (cual < 0) {
            *error = arg[0] == '-' ? "opcion desconocida '" + arg + "'" : "argumento inesperado '" + arg + "'";
            return Orden::error_uso;
        }
        if (!valor_pegado) {
            if (k + 1 >= argc) {
                *error = "a la opcion " + arg + " le falta su valor";
                return Orden::error_uso;
            }
            valor = argv[++k];
        }
        if (cual < 4 ? hay[cual] : hay_max) {
            *error = "la opcion " + std::string(nombres[cual].corta) + " se ha dado dos veces";
            return Orden::error_uso;
        }
        (cual < 4 ? hay[cual] : hay_max) = true;
        switch (cual) {
            case 0: atomos = valor; break;
            case 1: posiciones = valor; break;
            case 2: o->datos = valor; break;
            case 3: o->base = valor; break;
            default: capacidad = valor; break;
        }
    }
    const char* const faltan[4] = {"-n (atomos por anillo)", "-s (posiciones iniciales)", "-i (fichero de datos)",
                                   "-o (nombre de los resultados)"};
    for (int q = 0; q < 4; ++q)
        if (!hay[q]) {
            *error = std::string("falta la opcion ") + faltan[q];
            return Orden::error_uso;
        }
    if (!leer_numero("-n", atomos, minimo_atomos, INT_MAX, &o->N, error)) return Orden::error_uso;
    if (hay_max && !leer_numero("--max", capacidad, minimo_moleculas, INT_MAX, &o->max, error)) return Orden::error_uso;
    if (!leer_posiciones(posiciones, o->N, &o->S, error)) return Orden::error_uso;
    if (o->datos.empty() || o->base.empty()) {
        *error = o->datos.empty() ? "-i: el nombre del fichero de datos esta vacio"
                                  : "-o: el nombre de los resultados esta vacio";
        return Orden::error_uso;
    }
    return Orden::calculo;
}

std::string texto_ayuda() {
    return "Uso: anillos\n"
           "       anillos -n N -s POSICIONES [--max M] -i DATOS -o BASE\n"
           "       anillos --help | --version\n"
           "\n"
           "Compara la forma de fragmentos anulares de moleculas: para cada par de anillos del\n"
           "fichero de datos busca la superposicion de menor distancia y escribe la lista de\n"
           "distancias BASE.txt y el informe detallado BASE_detalle.txt.\n"
           "\n"
           "Sin argumentos, pregunta los parametros en un dialogo. Con opciones, no pregunta nada:\n"
           "  -n, --atomos N          numero de atomos de cada anillo (3 o mas)\n"
           "  -s, --posiciones LISTA  posiciones iniciales s, entre 1 y N, en el orden dado:\n"
           "                          una lista (1,3,5), un rango (1-6) o ambos (1-3,5)\n"
           "  -m, --max M             maximo numero de moleculas (por defecto, las del fichero)\n"
           "  -i, --entrada DATOS     fichero de datos de entrada\n"
           "  -o, --salida BASE       nombre de los resultados, sin extension; no se\n"
           "                          sobrescribe nunca un resultado existente\n"
           "  -h, --help              muestra esta ayuda\n"
           "  -V, --version           muestra la version\n"
           "\n"
           "Los valores pueden ir tambien pegados (--max=100, -n6). La salida estandar recibe un\n"
           "resumen (moleculas, pares y los dos archivos); el progreso y los avisos van a la\n"
           "salida de errores.\n"
           "\n"
           "Estado de salida: 0 si todo fue bien, 1 si fallan los datos o los archivos, 2 si la\n"
           "linea de ordenes no es valida.\n"
           "\n"
           "Ejemplo: anillos -n 6 -s 1-6 -i anillos6.txt -o resultado\n";
}

std::string texto_version() { return std::string("anillos ") + ANILLOS_VERSION + "\n"; }
