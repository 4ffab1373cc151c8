// The command line: --help, --version and a run without dialogue.
#include "console/opciones.hpp"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "anillos_version.hpp"
#include "console/dialogo.hpp"
#include "console/limites.hpp"
#include "state/mensajes.hpp"

namespace anillos {

namespace {

// A whole argument read as the dialogue reads an answer: one integer and nothing after it.
Respuesta entero_de(const std::string& texto, int* valor) {
    // An empty text stops here because fmemopen may refuse a buffer of size zero.
    if (texto.empty()) return Respuesta::no_numero;
    // The stream reads straight from the bytes of `texto`, without a copy, and mode "r" never
    // writes to them, which is what makes the const_cast acceptable. `texto` must outlive the
    // stream, so it is closed before returning.
    std::FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
    if (f == nullptr) return Respuesta::no_numero;
    Respuesta r = leer_entero(f, valor);
    // An argument of blanks alone comes back as `fin_entrada`; it is turned into `no_numero` so
    // that the message does not speak of an input that ended. A number must also reach the end of
    // the text: "6abc" leaves "a" and "12 " leaves a blank, and both are refused.
    if (r == Respuesta::fin_entrada || (r == Respuesta::numero && std::fgetc(f) != EOF)) r = Respuesta::no_numero;
    std::fclose(f);
    // "%d" skips leading blanks; an argument must be the number alone.
    if (r == Respuesta::numero && (texto[0] == ' ' || texto[0] == '\t')) r = Respuesta::no_numero;
    return r;
}

// Joins entero_de and motivo_no_valido for one option, with the option and its text put before the
// reason. `*valor` must be initialised by the caller, since it is read even when no number was
// stored. A number out of range has already been written to `*valor` when this returns false, so
// it must not be used after a failure.
bool leer_numero(const char* opcion, const std::string& texto, int minimo, int maximo, int* valor, std::string* error) {
    const Respuesta respuesta = entero_de(texto, valor);
    const std::string motivo = motivo_no_valido(respuesta, *valor, minimo, maximo);
    if (motivo.empty()) return true;
    *error = std::string(opcion) + " '" + texto + "': " + motivo;
    return false;
}

// The options of a run: short name, long names (Spanish, then English), and whether a value follows.
struct Nombre {
    const char *corta, *larga, *inglesa;
    bool con_valor;
};
// Entry q belongs to the op_ constant of value q, so the two lists must keep the same order and
// length. Options without a short form repeat their Spanish long name in `corta`, because some
// error messages print that field.
constexpr Nombre nombres[] = {
    {"-n", "--atomos", "--size", true},
    {"-s", "--posiciones", "--positions", true},
    {"-i", "--entrada", "--input", true},
    {"-o", "--salida", "--output", true},
    {"-m", "--max", "--max", true},
    {"-t", "--hilos", "--threads", true},
    {"-q", "--silencio", "--quiet", false},
    // The binary results and the text files they may stand in for; without a short form.
    {"--matriz-npy", "--matriz-npy", "--matrix-npy", false},
    {"--detalle-npy", "--detalle-npy", "--detail-npy", false},
    {"-k", "--vecinos", "--neighbors", true},
    {"--sin-lista", "--sin-lista", "--no-list", false},
    {"--sin-detalle", "--sin-detalle", "--no-report", false},
    // The checkpoint, and a stopped run continued or discarded.
    {"--punto-control", "--punto-control", "--checkpoint", true},
    {"--tiempo-max", "--tiempo-max", "--max-time", true},
    {"--reanudar", "--reanudar", "--resume", true},
    {"--descartar", "--descartar", "--discard", true},
};
// The values index `nombres`, `valores` and `hay`, and `opciones_de_calculo` must stay last
// because it is their count. op_s, op_i and op_o must also stay consecutive: the search for
// missing options walks from the first to the last of them.
enum : int {
    op_n,
    op_s,
    op_i,
    op_o,
    op_m,
    op_t,
    op_q,
    op_matriz,
    op_detalle_npy,
    op_vecinos,
    op_sin_lista,
    op_sin_detalle,
    op_punto,
    op_tiempo,
    op_reanudar,
    op_descartar,
    opciones_de_calculo
};

// A number of minutes or hours, as a decimal fraction ("0.5", "2"), 0 or more.
bool leer_decimal(const char* opcion, const std::string& texto, double* valor, std::string* error) {
    // `fin` stays null when the text is empty or starts with a blank, and that alone refuses it.
    // Otherwise strtod must stop at the final null: "0.5h" leaves `fin` on the "h". The
    // comparisons also refuse "nan", which fails both, and "inf", which is above 1e6.
    char* fin = nullptr;
    *valor = texto.empty() || texto[0] == ' ' || texto[0] == '\t' ? -1 : std::strtod(texto.c_str(), &fin);
    if (fin != nullptr && *fin == '\0' && *valor >= 0 && *valor <= 1e6) return true;
    *error = std::string(opcion) + " '" + texto + local("': no es un número de 0 o más");
    return false;
}

}  // namespace

// Turns a list such as "1-3,5" into 1, 2, 3, 5. The order given and repeated positions are kept.
// `S` is emptied first and filled only after the whole text has passed, so a false return leaves
// it empty.
bool leer_posiciones(const std::string& texto, int N, std::vector<int>* S, std::string* error) {
    S->clear();
    // Every part read and counted first: the positions are kept only when a run can hold them
    // all (size_s is an int).
    std::vector<std::pair<int, int>> rangos;
    long long cuantas = 0;
    std::size_t p = 0;
    for (;;) {
        const std::size_t coma = texto.find(',', p);
        // Empty parts are not skipped: "1,,3" has one in the middle and "1," has one at the end,
        // and leer_numero refuses both as no number.
        const std::string parte = texto.substr(p, coma == std::string::npos ? std::string::npos : coma - p);
        // The search starts at the second character, so a leading "-" is taken as a sign and not
        // as a range: "-3" is read whole and refused as below the minimum, while "1-3" splits at
        // index 1.
        const std::size_t guion = parte.find('-', 1);
        int desde = 0, hasta = 0;
        if (guion == std::string::npos) {
            if (!leer_numero("-s", parte, minimo_posicion, N, &desde, error)) return false;
            // A single position is a range of one: "5" becomes (5, 5) and counts 5 - 5 + 1 = 1.
            hasta = desde;
        } else {
            if (!leer_numero("-s", parte.substr(0, guion), minimo_posicion, N, &desde, error) ||
                !leer_numero("-s", parte.substr(guion + 1), minimo_posicion, N, &hasta, error))
                return false;
            if (hasta < desde) {
                *error = "-s '" + parte + "': " + local("el rango va hacia atrás; escriba el menor primero");
                return false;
            }
        }
        rangos.emplace_back(desde, hasta);
        // One range cannot hold more than INT_MAX positions, since it starts at 1 or later, but a
        // sum of ranges can: with N at INT_MAX, "1-2147483647,1" counts 2147483648 and is refused.
        // The sum is checked after every part, so the long long stays far from overflow.
        cuantas += static_cast<long long>(hasta) - desde + 1;
        if (cuantas > INT_MAX) {
            *error = "-s '" + texto + "': " + local("son más posiciones de las que caben en una ejecución");
            return false;
        }
        if (coma == std::string::npos) break;
        p = coma + 1;
    }
    S->reserve(static_cast<std::size_t>(cuantas));
    // Up to and including `hasta` without ever stepping past it: `hasta` may be INT_MAX.
    for (const auto& [desde, hasta] : rangos)
        for (int s = desde;; ++s) {
            S->push_back(s);
            if (s == hasta) break;
        }
    return true;
}

// Works in two passes. The loop only gathers the raw text of each option under its op_ index; the
// values are converted afterwards in a fixed order, so the order on the command line does not
// matter. Without arguments `*o` is left untouched. On a usage error `*o` may be partly filled,
// and only `*error` has a meaning.
Orden analizar_opciones(int argc, const char* const* argv, Opciones* o, std::string* error) {
    if (argc <= 1) return Orden::dialogo;
    *o = Opciones{};
    // Presence is kept apart from the text because an empty value, as in "--output=", and an
    // option without a value both leave an empty string.
    std::string valores[opciones_de_calculo];
    bool hay[opciones_de_calculo] = {};
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k], valor;
        // Help and version answer as soon as they are met, before later arguments are looked at;
        // an error earlier on the line comes first. In the place of a separate value they are not
        // seen here: "-o -h" takes "-h" as the name of the results.
        if (arg == "-h" || arg == "--help" || arg == "--ayuda") return Orden::ayuda;
        if (arg == "-V" || arg == "--version") return Orden::version;
        // --opcion=valor, -nvalor or the value in the next argument.
        bool valor_pegado = false;
        if (arg.rfind("--", 0) == 0) {
            // Only the first "=" separates, so a value may contain others: "--output=a=b" gives
            // "--output" and "a=b".
            const std::size_t igual = arg.find('=');
            if (igual != std::string::npos) {
                valor = arg.substr(igual + 1);
                arg.resize(igual);
                valor_pegado = true;
            }
        } else if (arg.size() > 2 && arg[0] == '-') {
            // "-n6" gives "-n" and "6", while "-n=6" gives the value "=6", which is no number.
            // Short options cannot be grouped: "-qt" is read as "-q" with the value "t" and
            // refused below. A lone "-" is too short to come here and ends as an unexpected
            // argument.
            valor = arg.substr(2);
            arg.resize(2);
            valor_pegado = true;
        }
        int cual = -1;
        for (int q = 0; q < opciones_de_calculo; ++q)
            if (arg == nombres[q].corta || arg == nombres[q].larga || arg == nombres[q].inglesa) cual = q;
        if (cual < 0) {
            *error = arg[0] == '-' && arg.size() > 1 ? local("opción desconocida '") + arg + "'"
                                                     : "argumento inesperado '" + arg + "'";
            return Orden::error_uso;
        }
        if (!nombres[cual].con_valor && valor_pegado) {
            *error = local("la opción ") + arg + " no lleva valor";
            return Orden::error_uso;
        }
        if (nombres[cual].con_valor && !valor_pegado) {
            if (k + 1 >= argc) {
                *error = local("a la opción ") + arg + " le falta su valor";
                return Orden::error_uso;
            }
            // The next argument is taken whatever it looks like, so "-i -" can name the standard
            // input. Advancing k keeps the loop from reading the value again as an option.
            valor = argv[++k];
        }
        // The test is by index and not by spelling, so "-n 6 --size 6" also counts as given twice.
        if (hay[cual]) {
            *error = local("la opción ") + nombres[cual].corta + " se ha dado dos veces";
            return Orden::error_uso;
        }
        hay[cual] = true;
        valores[cual] = valor;
    }
    // The two times are converted before the branch for stopped runs because --reanudar admits
    // them too. An option not given leaves the value that `Opciones` starts with.
    if (hay[op_punto] && !leer_decimal("--punto-control", valores[op_punto], &o->punto_minutos, error))
        return Orden::error_uso;
    if (hay[op_tiempo] && !leer_decimal("--tiempo-max", valores[op_tiempo], &o->tiempo_max_horas, error))
        return Orden::error_uso;
    // A stopped run takes everything else from its checkpoint: only how it runs may be said.
    if (hay[op_reanudar] || hay[op_descartar]) {
        // With both options present `cual` is op_reanudar, and the loop below then refuses
        // --descartar. This branch returns before the search for missing options, so -s, -i and -o
        // are not asked for here; they are in fact refused.
        const int cual = hay[op_reanudar] ? op_reanudar : op_descartar;
        for (int q = 0; q < opciones_de_calculo; ++q) {
            // --descartar goes with no other option, not even -q.
            const bool permitida = q == cual || (cual == op_reanudar && (q == op_t || q == op_q || q == op_punto ||
                                                                        q == op_tiempo));
            if (hay[q] && !permitida) {
                *error = local("la opción ") + nombres[q].corta + local(" no va con ") + nombres[cual].larga +
                         (cual == op_reanudar ? local(", que toma del punto de control todo lo demás") : "");
                return Orden::error_uso;
            }
        }
        o->base = valores[cual];
        if (o->base.empty()) {
            *error = std::string(nombres[cual].larga) + local(": el nombre de los resultados está vacío");
            return Orden::error_uso;
        }
        if (hay[op_t] && !leer_numero("--hilos", valores[op_t], 1, INT_MAX, &o->hilos, error)) return Orden::error_uso;
        o->silencio = hay[op_q];
        return cual == op_reanudar ? Orden::reanudar : Orden::descartar;
    }
    const char* const faltan[] = {"-s (posiciones iniciales)", "-i (archivo de datos)", "-o (nombre de los resultados)"};
    // The first one missing, in the order -s, -i, -o, is the one reported; `faltan` follows that
    // order, hence the index q - op_s.
    for (int q = op_s; q <= op_o; ++q)
        if (!hay[q]) {
            *error = local("falta la opción ") + faltan[q - op_s];
            return Orden::error_uso;
        }
    // N has to be converted before the positions, because it is their upper bound: with "-n 6 -s
    // 7" the 7 is refused only if N is already known.
    if (hay[op_n] && !leer_numero("-n", valores[op_n], minimo_atomos, INT_MAX, &o->N, error)) return Orden::error_uso;
    if (hay[op_m] && !leer_numero("--max", valores[op_m], minimo_moleculas, INT_MAX, &o->max, error))
        return Orden::error_uso;
    if (hay[op_t] && !leer_numero("--hilos", valores[op_t], 1, INT_MAX, &o->hilos, error)) return Orden::error_uso;
    o->silencio = hay[op_q];
    o->matriz_npy = hay[op_matriz];
    o->detalle_npy = hay[op_detalle_npy];
    o->sin_lista = hay[op_sin_lista];
    o->sin_detalle = hay[op_sin_detalle];
    // Converted before the test that follows, which takes `vecinos` equal to 0 as no neighbour
    // file. K starts at 1, so an accepted -k always differs from that.
    if (hay[op_vecinos] && !leer_numero("--vecinos", valores[op_vecinos], 1, INT_MAX, &o->vecinos, error))
        return Orden::error_uso;
    // A text file is left out only when some binary file keeps the run's results.
    if ((o->sin_lista || o->sin_detalle) && !o->matriz_npy && !o->detalle_npy && o->vecinos == 0) {
        *error = std::string(o->sin_lista ? "--sin-lista" : "--sin-detalle") +
                 local(" deja fuera un archivo de texto solo cuando se escribe algún archivo binario: "
                       "--matriz-npy, --detalle-npy o --vecinos");
        return Orden::error_uso;
    }
    o->posiciones = valores[op_s];
    // Without N the positions are checked for their form now and against N once it is known.
    if (!leer_posiciones(o->posiciones, o->N > 0 ? o->N : INT_MAX, &o->S, error)) return Orden::error_uso;
    o->datos = valores[op_i];
    o->base = valores[op_o];
    // Being present is not enough: "--input=" or an empty quoted argument passes the search for
    // missing options with an empty name. When both names are empty the message is about -i.
    if (o->datos.empty() || o->base.empty()) {
        *error = local(o->datos.empty() ? "-i: el nombre del archivo de datos está vacío"
                                        : "-o: el nombre de los resultados está vacío");
        return Orden::error_uso;
    }
    return Orden::calculo;
}

// The program's name is joined in first and local() then converts the complete text. The names,
// defaults and bounds told here are typed by hand, so a change to `nombres` or to the checks in
// analizar_opciones needs the same change in this text.
std::string texto_ayuda() {
    const std::string p = programa();
    return local("Uso: " + p +
                 "\n"
                 "       " +
                 p +
                 " [-n N] -s POSICIONES [opciones] -i DATOS -o BASE\n"
                 "       " +
                 p +
                 " --help | --version\n"
                 "\n"
                 "Compara la forma de fragmentos anulares de moléculas: para cada par de anillos del\n"
                 "archivo de datos busca la superposición de menor distancia y escribe la lista de\n"
                 "distancias BASE.txt y el informe detallado BASE_detalle.txt.\n"
                 "\n"
                 "Sin argumentos, pregunta los parámetros en un diálogo. Con opciones, no pregunta nada:\n"
                 "  -n, --atomos, --size N       número de átomos de cada anillo (3 o más); sin -n, se\n"
                 "                               toma del primer registro del archivo de datos\n"
                 "  -s, --posiciones, --positions LISTA\n"
                 "                               posiciones iniciales s, entre 1 y N, en el orden dado:\n"
                 "                               una lista (1,3,5), un rango (1-6) o ambos (1-3,5)\n"
                 "  -m, --max M                  máximo número de moléculas (por defecto, las del archivo)\n"
                 "  -i, --entrada, --input DATOS archivo de datos de entrada; - es la entrada estándar\n"
                 "                               (entonces hace falta --max)\n"
                 "  -o, --salida, --output BASE  nombre de los resultados, sin extensión; nunca se\n"
                 "                               sobrescribe un resultado existente\n"
                 "  -t, --hilos, --threads T     hilos de cálculo (por defecto, OMP_NUM_THREADS o todos\n"
                 "                               los núcleos disponibles)\n"
                 "  -q, --silencio, --quiet      sin tamaños, progreso ni línea final en la salida de\n"
                 "                               errores; los avisos y los errores se muestran siempre\n"
                 "  --matriz-npy, --matrix-npy   escribe también BASE.npy: la lista como matriz\n"
                 "                               condensada de NumPy (float32, en el mismo orden)\n"
                 "  --detalle-npy, --detail-npy  escribe también BASE_detalle.npy: el informe como\n"
                 "                               registros de NumPy de 12 bytes por par (distance,\n"
                 "                               s, v, a, b, gamma)\n"
                 "  -k, --vecinos, --neighbors K escribe BASE_vecinos.npy: los K anillos más\n"
                 "                               cercanos de cada anillo (index, distance; a igual\n"
                 "                               distancia, el de menor índice)\n"
                 "  --sin-lista, --no-list       no escribe BASE.txt (con algún archivo binario)\n"
                 "  --sin-detalle, --no-report   no escribe BASE_detalle.txt (con algún binario)\n"
                 "                               Con un archivo binario se escribe BASE.json, que\n"
                 "                               los describe todos: nombres de los anillos, N,\n"
                 "                               posiciones, SHA-256 de los datos, tipo y forma\n"
                 "  --punto-control, --checkpoint MINUTOS\n"
                 "                               guarda un punto de control cada MINUTOS como mucho\n"
                 "                               (por defecto 5; 0, ninguno): una ejecución detenida\n"
                 "                               por una señal o por --tiempo-max sigue después\n"
                 "  --tiempo-max, --max-time HORAS\n"
                 "                               se detiene con su punto de control pasadas HORAS de\n"
                 "                               reloj (admite decimales), con estado de salida 3\n"
                 "  --reanudar, --resume BASE    continúa una ejecución detenida desde su punto de\n"
                 "                               control (admite -t, -q, --punto-control, --tiempo-max)\n"
                 "  --descartar, --discard BASE  borra el punto de control de una ejecución detenida\n"
                 "                               y sus archivos sin terminar\n"
                 "  -h, --help, --ayuda          muestra esta ayuda\n"
                 "  -V, --version                muestra la versión\n"
                 "\n"
                 "Los valores pueden ir también pegados (--max=100, -n6). La salida estándar recibe un\n"
                 "resumen (moléculas, pares y los dos archivos); el progreso, los avisos y los errores\n"
                 "van a la salida de errores.\n"
                 "\n"
                 "Nombres de los resultados: la lista es BASE.txt; el informe detallado es BASE.txt con\n"
                 "su primer \".txt\" y todo lo que le sigue cambiado por \"_detalle.txt\". Si BASE ya\n"
                 "contiene \".txt\", el informe no queda junto a la lista (-o a.txt/res escribe\n"
                 "a.txt/res.txt y a_detalle.txt); la ejecución lo avisa.\n"
                 "\n"
                 "Estado de salida: 0 si todo fue bien, 1 si fallan los datos o los archivos, 2 si la\n"
                 "línea de órdenes no es válida, 3 si se detuvo por --tiempo-max con su punto de\n"
                 "control.\n"
                 "\n"
                 "Ejemplo: " +
                 p + " -n 6 -s 1-6 -i anillos6.txt -o resultado\n");
}

// Ends in its own line end, as the help does, but does not go through local().
std::string texto_version() { return std::string(programa()) + " " + ANILLOS_VERSION + "\n"; }

}  // namespace anillos
