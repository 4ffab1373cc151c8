// The working state's storage: every variable starts at zero but the two constants.
#include "state/estado.hpp"

#include <initializer_list>

#include "state/matrices.hpp"
#include "state/memoria.hpp"

namespace anillos {

// Holds the globals of the working state and reserves and frees their arrays. The sizes come
// first: preparar_estado sets them, reservar_estado computes the lengths from them, and then the
// starts are copied and the matrices built. The scratch blocks belong to one shared table, while
// the pointers to them are separate on each thread, so a thread must choose its set with
// usar_bloques_busqueda before using them.
const float pi = 3.1415926f;
const int long_max_nombre = 212;

int N = 0;
int max = 0;
int size_s = 0;
int* S = nullptr;

int leidas = 0;
char* nombres = nullptr;
float* If = nullptr;

float* fractional = nullptr;
float* cartesian = nullptr;
float* intrinsic = nullptr;

float* D = nullptr;
float M[9] = {};
float J[9] = {};

// These pointers own nothing: they start null on a new thread, and freeing goes through the shared
// table.
thread_local float* mult_temp1 = nullptr;
thread_local float* mult_temp2 = nullptr;
thread_local float* Ifpre_inicial = nullptr;
thread_local float* If2cond_gamma = nullptr;
thread_local float* If2cond = nullptr;
thread_local const float* p_If1 = nullptr;

// A value left here is seen only by the thread that wrote it, so it must be read on that same
// thread.
thread_local int umin = 0;
thread_local int vmin = 0;
thread_local int amin = 0;
thread_local int bmin = 0;
thread_local float dmin = 0.0f;
thread_local float gamma_min = 0.0f;

namespace {

// Five scratch blocks of N rows for each thread, each a block of its own so that the
// sanitizers see a search that runs past the end of one.
float** bloques_hilos = nullptr;
int hilos_con_bloques = 0;
constexpr std::size_t bloques_por_hilo = 5;

// Three floats for each of N rows: N = 20 gives 60.
std::size_t filas_bloque() { return 3 * static_cast<std::size_t>(N); }

template <typename T>
void soltar(T*& bloque) {
    liberar_bloque(bloque);
    bloque = nullptr;
}

}  // namespace

// Overwrites the pointers without freeing what they held, so a second reservation needs
// liberar_estado first.
void reservar_estado(int hilos) {
    if (hilos < 1) hilos = 1;
    const std::size_t bloque = filas_bloque();
    const std::size_t n = static_cast<std::size_t>(N);
    const std::size_t moleculas = static_cast<std::size_t>(max);
    S = reservar<int>(static_cast<std::size_t>(size_s), "la lista de posiciones iniciales");
    D = reservar<float>(n * n, "la matriz de inversion de la numeracion");
    const std::size_t bloques = static_cast<std::size_t>(hilos) * bloques_por_hilo;
    bloques_hilos = reservar<float*>(bloques, "los bloques de trabajo de la superposicion");
    // Cleared before the first block is reserved, so that if a reservation throws partway,
    // liberar_estado finds no indeterminate pointer in the table.
    for (std::size_t b = 0; b < bloques; ++b) bloques_hilos[b] = nullptr;
    hilos_con_bloques = hilos;
    for (std::size_t b = 0; b < bloques; ++b)
        bloques_hilos[b] = reservar<float>(bloque, "los bloques de trabajo de la superposicion");
    // Serves the calling thread only, with set 0.
    usar_bloques_busqueda(0);
    nombres = reservar<char>(moleculas * static_cast<std::size_t>(long_max_nombre), "los nombres de las moleculas");
    fractional = reservar<float>(bloque, "las coordenadas fraccionarias");
    cartesian = reservar<float>(bloque, "las coordenadas cartesianas");
    intrinsic = reservar<float>(bloque, "las coordenadas intrinsecas");
    If = reservar<float>(moleculas * bloque, "las coordenadas normalizadas de las moleculas");
}

void preparar_estado(int atomos, int capacidad, const int* inicios, int n_inicios, int hilos) {
    N = atomos;
    max = capacidad;
    size_s = n_inicios;
    reservar_estado(hilos);
    for (int s = 0; s < n_inicios; ++s) S[s] = inicios[s];
    construir_matrices();
}

int hilos_reservados() { return hilos_con_bloques; }

// Set `hilo` starts at hilo * 5, so thread 2 takes entries 10 to 14. The number is not checked: it
// must lie from 0 to hilos_reservados() - 1.
void usar_bloques_busqueda(int hilo) {
    float* const* conjunto = bloques_hilos + static_cast<std::size_t>(hilo) * bloques_por_hilo;
    mult_temp1 = conjunto[0];
    mult_temp2 = conjunto[1];
    Ifpre_inicial = conjunto[2];
    If2cond_gamma = conjunto[3];
    If2cond = conjunto[4];
}

// Forgets the calling thread's pointers and frees nothing.
void dejar_bloques_busqueda() {
    mult_temp1 = mult_temp2 = Ifpre_inicial = If2cond_gamma = If2cond = nullptr;
    p_If1 = nullptr;
}

// Other threads' pointers are not reset, so they must not be used afterwards. The blocks go before
// the table, which holds their only complete list.
void liberar_estado() {
    dejar_bloques_busqueda();
    if (bloques_hilos != nullptr)
        for (std::size_t b = 0; b < static_cast<std::size_t>(hilos_con_bloques) * bloques_por_hilo; ++b)
            liberar_bloque(bloques_hilos[b]);
    soltar(bloques_hilos);
    hilos_con_bloques = 0;
    soltar(S);
    soltar(D);
    soltar(nombres);
    for (float** bloque : {&fractional, &cartesian, &intrinsic, &If}) soltar(*bloque);
}

}  // namespace anillos
