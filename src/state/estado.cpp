// The working state's storage: every variable starts at zero but the two constants.
#include "state/estado.hpp"

#include <initializer_list>

#include "state/memoria.hpp"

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

thread_local float* mult_temp1 = nullptr;
thread_local float* mult_temp2 = nullptr;
thread_local float* Ifpre_inicial = nullptr;
thread_local float* If2cond_gamma = nullptr;
thread_local float* If2cond = nullptr;
thread_local const float* p_If1 = nullptr;

thread_local int umin = 0;
thread_local int vmin = 0;
thread_local int amin = 0;
thread_local int bmin = 0;
thread_local float dmin = 0.0f;
thread_local float gamma_min = 0.0f;

void reservar_bloques_busqueda() {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    mult_temp1 = reservar<float>(bloque, "los bloques de trabajo de la superposicion");
    mult_temp2 = reservar<float>(bloque, "los bloques de trabajo de la superposicion");
    Ifpre_inicial = reservar<float>(bloque, "los bloques de trabajo de la superposicion");
    If2cond_gamma = reservar<float>(bloque, "los bloques de trabajo de la superposicion");
    If2cond = reservar<float>(bloque, "los bloques de trabajo de la superposicion");
}

void liberar_bloques_busqueda() {
    for (float** bloque : {&mult_temp1, &mult_temp2, &Ifpre_inicial, &If2cond_gamma, &If2cond}) {
        liberar_bloque(*bloque);
        *bloque = nullptr;
    }
    p_If1 = nullptr;
}

void liberar_estado() {
    liberar_bloques_busqueda();
    liberar_bloque(S);
    S = nullptr;
    liberar_bloque(D);
    D = nullptr;
    liberar_bloque(nombres);
    nombres = nullptr;
    for (float** bloque : {&fractional, &cartesian, &intrinsic, &If}) {
        liberar_bloque(*bloque);
        *bloque = nullptr;
    }
}
