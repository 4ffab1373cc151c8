// anillos._nucleo: the reader, the normalisation chain, the pair distance and the pair engine
// of anillos over NumPy arrays. The checks of the arguments and the documentation live in
// the Python package (anillos/__init__.py); this file only moves arrays in and out of the
// working state and calls the program's own procedures.
#include <omp.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <string>
#include <vector>

#include "anillos_version.hpp"
#include "console/limites.hpp"
#include "engine/calculo_par.hpp"
#include "engine/pares.hpp"
#include "input/leer_archivo.hpp"
#include "input/registros.hpp"
#include "output/vecinos.hpp"
#include "pares/orden_pares.hpp"
#include "state/error_fatal.hpp"
#include "state/estado.hpp"
#include "state/mensajes.hpp"

using namespace anillos;

namespace py = pybind11;

namespace {

// A reservation of the working state that failed: raised as MemoryError.
struct SinMemoria {
    std::string mensaje;
};

// The working state is one per process: one call at a time holds it, from the reservation
// for its rings to the release.
std::mutex estado_en_uso;

// The package checks every argument with its own message; these are the bounds that the
// working state needs, should the core be called directly.
void comprobar(int n, const std::vector<int>& inicios) {
    if (n < minimo_atomos || inicios.empty() ||
        std::any_of(inicios.begin(), inicios.end(), [n](int s) { return s < minimo_posicion || s > n; }))
        throw py::value_error("atomos o posiciones iniciales fuera de sus limites");
}

class Sesion {
public:
    Sesion(int n, int capacidad, const std::vector<int>& inicios, int hilos) : candado_(estado_en_uso) {
        try {
            preparar_estado(n, capacidad, inicios.data(), static_cast<int>(inicios.size()), hilos);
        } catch (const ErrorFatal& e) {
            throw SinMemoria{e.what()};
        }
        // A pair that finds no condition below the starting distance shows the record
        // before it: for the first pair of a run, the record as the program starts.
        umin = vmin = amin = bmin = 0;
        dmin = gamma_min = 0.0f;
    }

private:
    std::lock_guard<std::mutex> candado_;
    GuardaEstado guarda_;
};

// OpenMP's thread count for the calling thread, set for the length of one call.
class HilosOpenMP {
public:
    explicit HilosOpenMP(int hilos) : antes_(omp_get_max_threads()) { omp_set_num_threads(hilos); }
    ~HilosOpenMP() { omp_set_num_threads(antes_); }
    HilosOpenMP(const HilosOpenMP&) = delete;
    HilosOpenMP& operator=(const HilosOpenMP&) = delete;

private:
    int antes_;
};

int hilos_pedidos(std::optional<int> hilos) { return hilos ? *hilos : hilos_pares(); }

// Whether Python has a signal to handle (Ctrl+C): asked with the GIL, at most every
// `intervalo`, from the thread that delivers the pairs (the caller's).
class Vigilancia {
public:
    bool interrumpido() {
        const auto ahora = std::chrono::steady_clock::now();
        if (ahora - ultima_ < intervalo) return false;
        ultima_ = ahora;
        py::gil_scoped_acquire con_gil;
        interrumpido_ = PyErr_CheckSignals() != 0;
        return interrumpido_;
    }
    // Raises the exception that the signal's handler set (KeyboardInterrupt).
    void lanzar_si_interrumpido() const {
        if (interrumpido_) throw py::error_already_set();
    }

private:
    static constexpr std::chrono::milliseconds intervalo{20};
    std::chrono::steady_clock::time_point ultima_ = std::chrono::steady_clock::now();
    bool interrumpido_ = false;
};

// The rings (L, N, 3) into the slots of If.
void copiar_anillos(const float* anillos, int L) {
    std::memcpy(ranura_molecula(0), anillos,
                static_cast<std::size_t>(L) * 3 * static_cast<std::size_t>(N) * sizeof(float));
}

// ---- read

struct Leidos {
    std::vector<float> celdas, fraccionarias;
    static void recibir(void* contexto, int, const float* celda, const float* fraccionarias) {
        auto* l = static_cast<Leidos*>(contexto);
        l->celdas.insert(l->celdas.end(), celda, celda + 6);
        l->fraccionarias.insert(l->fraccionarias.end(), fraccionarias, fraccionarias + 3 * N);
    }
};

// A name as its slot holds it, up to its ';': UTF-8 when it is, else one character per byte (Latin-1).
py::str nombre_de(int k) {
    const char* ranura = ranura_nombre(k);
    const auto* fin = static_cast<const char*>(std::memchr(ranura, ';', static_cast<std::size_t>(long_max_nombre)));
    const auto largo = static_cast<Py_ssize_t>(fin - ranura);
    PyObject* texto = PyUnicode_DecodeUTF8(ranura, largo, nullptr);
    if (texto == nullptr) {
        PyErr_Clear();
        texto = PyUnicode_DecodeLatin1(ranura, largo, nullptr);
        if (texto == nullptr) throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(texto);
}

py::tuple leer(const std::string& ruta, int n, std::optional<int> capacidad) {
    comprobar(n, {1});
    if (capacidad && *capacidad < minimo_moleculas) throw py::value_error("capacidad fuera de sus limites");
    std::FILE* archivo = nullptr;
    int e = 0;
    {
        py::gil_scoped_release sin_gil;
        archivo = abrir_datos(ruta, &e);
    }
    if (archivo == nullptr) {
        // OSError(errno, ...) is the subclass that the number calls for (FileNotFoundError, ...).
        const py::object error = py::module_::import("builtins").attr("OSError")(e, motivo_lectura(e), ruta);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        throw py::error_already_set();
    }
    int max_anillos = 0;
    if (capacidad) {
        max_anillos = *capacidad;
    } else {
        struct stat datos {};
        if (fstat(fileno(archivo), &datos) != 0 || !S_ISREG(datos.st_mode)) {
            std::fclose(archivo);
            throw py::value_error(local("el archivo de datos '") + ruta +
                                  local("' no tiene un tamaño conocido de antemano; indique la capacidad con max"));
        }
        max_anillos = capacidad_para(static_cast<std::size_t>(datos.st_size), n);
    }

    Leidos leidos;
    std::optional<Sesion> sesion;
    std::string error;
    {
        py::gil_scoped_release sin_gil;
        try {
            sesion.emplace(n, max_anillos, std::vector<int>{1}, 1);
        } catch (...) {
            std::fclose(archivo);
            throw;
        }
        const ReceptorRegistros receptor{&Leidos::recibir, &leidos};
        try {
            leer_datos(ruta, archivo, &receptor);
        } catch (const ErrorFatal& e) {
            error = e.what();
        }
    }
    if (!error.empty()) throw py::value_error(error);

    const py::ssize_t L = leidas;
    py::list nombres;
    for (int k = 0; k < leidas; ++k) nombres.append(nombre_de(k));
    py::array_t<float> celdas({L, py::ssize_t{6}});
    py::array_t<float> fraccionarias({L, py::ssize_t{N}, py::ssize_t{3}});
    std::copy(leidos.celdas.begin(), leidos.celdas.end(), celdas.mutable_data());
    std::copy(leidos.fraccionarias.begin(), leidos.fraccionarias.end(), fraccionarias.mutable_data());
    return py::make_tuple(nombres, celdas, fraccionarias);
}

// ---- normalize

using Arreglo = py::array_t<float, py::array::c_style>;

// Rings k of `fraccionarias` (L, N, 3) in the cells `celdas` (L, 6), normalised into `salida`
// (L, N, 3). Returns what is wrong with the first ring that cannot be normalised, and its number.
py::tuple normalizar(const Arreglo& celdas, const Arreglo& fraccionarias, Arreglo& salida) {
    const int L = static_cast<int>(fraccionarias.shape(0));
    const int n = static_cast<int>(fraccionarias.shape(1));
    comprobar(n, {1});
    if (celdas.size() != 6 * static_cast<py::ssize_t>(L) || salida.size() != fraccionarias.size())
        throw py::value_error("celdas o destino de otra forma");
    const float* c = celdas.data();
    const float* f = fraccionarias.data();
    float* s = salida.mutable_data();
    std::string motivo;
    int k = 0;
    {
        py::gil_scoped_release sin_gil;
        const Sesion sesion(n, 1, {1}, 1);
        const std::size_t bloque = 3 * static_cast<std::size_t>(n);
        for (; k < L; ++k) {
            std::copy(f + bloque * static_cast<std::size_t>(k), f + bloque * static_cast<std::size_t>(k + 1),
                      fractional);
            motivo = normalizar_anillo(c + 6 * static_cast<std::size_t>(k), 0);
            if (!motivo.empty()) break;
            std::copy(ranura_molecula(0), ranura_molecula(0) + bloque, s + bloque * static_cast<std::size_t>(k));
        }
    }
    return py::make_tuple(motivo, k);
}

// ---- distance

py::tuple distancia(const Arreglo& primero, const Arreglo& segundo, const std::vector<int>& inicios) {
    const int n = static_cast<int>(primero.shape(0));
    comprobar(n, inicios);
    if (segundo.size() != primero.size() || primero.size() != 3 * static_cast<py::ssize_t>(n))
        throw py::value_error("anillos de otra forma");
    ResultadoPar r{};
    {
        py::gil_scoped_release sin_gil;
        const Sesion sesion(n, 2, inicios, 1);
        std::copy(primero.data(), primero.data() + 3 * n, ranura_molecula(0));
        std::copy(segundo.data(), segundo.data() + 3 * n, ranura_molecula(1));
        r = calcular_par(0, 1);
        if (!fija_registro(r)) r.u = r.v = r.a = r.b = 0, r.gamma = 0.0f;
    }
    return py::make_tuple(r.d, r.u + 1, r.v, r.a, r.b, r.gamma, r.avisos);
}

// ---- pdist

// One pair of the detail: the 12 bytes of a record of the binary detail report.
struct DetallePar {
    float distancia;
    std::uint8_t s, v, a, b;
    float gamma;
};
static_assert(sizeof(DetallePar) == 12);

struct Matriz {
    int L = 0;
    float* distancias = nullptr;    // (P,) or null
    DetallePar* detalle = nullptr;  // (P,) or null
    int K = 0;                      // neighbours kept per ring, 0 for none
    std::int32_t* indices = nullptr;
    float* cercanas = nullptr;
    std::int64_t q = 0;
    ResultadoPar registro{};  // the best-match record the detail shows, as a one-thread run carries it
    long long avisos = 0;
    Vigilancia vigilancia;

    static bool entregar(void* contexto, const BloquePares& bloque) {
        auto* m = static_cast<Matriz*>(contexto);
        int i = bloque.i, j = bloque.j;
        for (long long n = 0; n < bloque.n; ++n, ++m->q, siguiente_par(m->L, &i, &j)) {
            const ResultadoPar& r = bloque.resultados[n];
            if (m->distancias != nullptr) m->distancias[m->q] = r.d;
            if (m->detalle != nullptr) {
                anotar_registro(r, &m->registro);
                const ResultadoPar& g = m->registro;
                m->detalle[m->q] = {r.d,
                                    static_cast<std::uint8_t>(g.u + 1),
                                    static_cast<std::uint8_t>(g.v),
                                    static_cast<std::uint8_t>(g.a),
                                    static_cast<std::uint8_t>(g.b),
                                    g.gamma};
            }
            if (m->K > 0) anotar_par_vecinos(m->K, m->indices, m->cercanas, i, j, r.d);
            m->avisos += r.avisos;
        }
        return !m->vigilancia.interrumpido();
    }
};

// A destination array of the caller: `elementos` values of `tamano` bytes, contiguous and writable.
void* destino(const std::optional<py::buffer>& b, std::int64_t elementos, py::ssize_t tamano) {
    if (!b) return nullptr;
    const py::buffer_info info = b->request(true);
    if (info.size != elementos || info.itemsize != tamano || info.ndim < 1 ||
        info.strides[static_cast<std::size_t>(info.ndim) - 1] != tamano)
        throw py::value_error("destino con forma o tipo incorrectos");
    return info.ptr;
}

// Every pair of `anillos` (L, N, 3) on the engine, into `distancias` (P floats), `detalle`
// (P records of 12 bytes) and/or the K nearest of every ring (`indices` and `cercanas`,
// L x K each), whichever is given. Returns the minimiser's message count.
long long pares(const Arreglo& anillos, const std::vector<int>& inicios, std::optional<int> hilos,
                const std::optional<py::buffer>& distancias, const std::optional<py::buffer>& detalle, int K,
                const std::optional<py::buffer>& indices, const std::optional<py::buffer>& cercanas) {
    const int L = static_cast<int>(anillos.shape(0));
    const int n = static_cast<int>(anillos.shape(1));
    comprobar(n, inicios);
    if (anillos.ndim() != 3 || anillos.shape(2) != 3 || K < 0 || (hilos && *hilos < 1))
        throw py::value_error("anillos, vecinos o hilos fuera de sus limites");
    const std::int64_t P = pares_de(L);
    Matriz m;
    m.L = L;
    m.distancias = static_cast<float*>(destino(distancias, P, 4));
    m.detalle = static_cast<DetallePar*>(destino(detalle, P, 12));
    if (K > 0) {
        m.K = K;
        m.indices = static_cast<std::int32_t*>(destino(indices, static_cast<std::int64_t>(L) * K, 4));
        m.cercanas = static_cast<float*>(destino(cercanas, static_cast<std::int64_t>(L) * K, 4));
        if (m.indices == nullptr || m.cercanas == nullptr) throw py::value_error("faltan los destinos de los vecinos");
        iniciar_vecinos(L, K, m.indices, m.cercanas);
    }
    {
        py::gil_scoped_release sin_gil;
        const int h = hilos_pedidos(hilos);
        const HilosOpenMP hilos_omp(h);
        const Sesion sesion(n, L, inicios, h);
        copiar_anillos(anillos.data(), L);
        calcular_pares(L, &Matriz::entregar, &m);
    }
    m.vigilancia.lanzar_si_interrumpido();
    return m.avisos;
}

// The K nearest rings of every ring from a condensed matrix (P,) of L rings: the pairs offered
// row by row, as vecinos_de_condensada does, with a look for Ctrl+C after every row (a matrix
// of 10^5 rings, memory-mapped, takes minutes to read).
void vecinos_de_matriz(const Arreglo& matriz, int L, int K, const py::buffer& indices, const py::buffer& cercanas) {
    if (L < 0 || K < 1) throw py::value_error("anillos o vecinos fuera de sus limites");
    auto* i = static_cast<std::int32_t*>(destino(indices, static_cast<std::int64_t>(L) * K, 4));
    auto* d = static_cast<float*>(destino(cercanas, static_cast<std::int64_t>(L) * K, 4));
    if (matriz.size() != pares_de(L)) throw py::value_error("la matriz no tiene L(L-1)/2 elementos");
    const float* condensada = matriz.data();
    Vigilancia vigilancia;
    {
        const py::gil_scoped_release sin_gil;
        iniciar_vecinos(L, K, i, d);
        std::int64_t q = 0;
        for (int a = 0; a < L && !vigilancia.interrumpido(); ++a)
            for (int b = a + 1; b < L; ++b) anotar_par_vecinos(K, i, d, a, b, condensada[q++]);
    }
    vigilancia.lanzar_si_interrumpido();
}

}  // namespace

PYBIND11_MODULE(_nucleo, m) {
    m.doc() = "The C++ core of anillos (use the package anillos).";
    m.attr("version") = ANILLOS_VERSION;
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the signature pybind11 asks for
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const SinMemoria& e) {
            PyErr_SetString(PyExc_MemoryError, e.mensaje.c_str());
        } catch (const ErrorFatal& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    });
    m.def("read", &leer);
    m.def("normalize", &normalizar);
    m.def("distance", &distancia);
    m.def("pairs", &pares);
    m.def("neighbors_from_matrix", &vecinos_de_matriz);
    m.def("default_threads", &hilos_pares);
    m.def("local", [](const std::string& texto) { return local(texto); });
}
