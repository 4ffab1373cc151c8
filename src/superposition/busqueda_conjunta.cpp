// The angle searches of one pair side by side: each step evaluates every running search at once.
#include "superposition/busqueda_conjunta.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "state/estado.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/brent_reanudable.hpp"
#include "superposition/cambio.hpp"
#include "superposition/carriles.hpp"
#include "superposition/distancia_d.hpp"
#include "superposition/giro.hpp"
#include "superposition/objetivo_carriles.hpp"

namespace {

// The angle search of distancia_d: ends, start and tolerance.
constexpr float abajo = -0.0001f;
constexpr float inicio = 2.4f;
constexpr float arriba = 6.2833f;
constexpr float tolerancia = 1e-6f;
static_assert(tolerancia >= tolerancia_minima_brent, "the Brent lanes' short step is exact only down to it");

constexpr int ancho_maximo = 8;  // columns are padded to a multiple of it (the Brent lanes' width)

// The search state of this thread, grown to the largest pair seen.
struct Conjunto {
    std::vector<float> brent;              // the state of the running searches, column p as columnas
    std::vector<std::int32_t> iteracion;
    std::vector<unsigned char> pasos;
    std::vector<float> menor, angulo;      // each condition's result: least value and its abscissa
    std::vector<float> reflejados;         // the second ring under (v, a, b) at 3*N*(4v + 2a + b)
    std::vector<float> candidato;          // one column's candidate, for the x87 path
    std::vector<double> columnas;          // the candidates of the running searches, in lanes
    std::vector<int> condicion;            // the condition whose search runs in column p
    std::vector<float> valores;
    std::vector<unsigned char> dudosos;
    std::vector<double> primero;
    CuentaCarriles cuenta{0, 0, 0, 0};
};

thread_local Conjunto conjunto;

// Finite, and every nonzero coordinate within the range of the kernels' error bounds.
bool apto_para_carriles(const float* P) {
    for (int e = 0; e < 3 * N; ++e) {
        const double c = std::fabs(static_cast<double>(P[e]));
        if (!(c <= coordenada_maxima) || (c != 0.0 && c < coordenada_minima)) return false;
    }
    return true;
}

// d_gamma for the candidate `bloque`: the value on the x87 path.
float objetivo_escalar(const float* bloque, float gamma) {
    giro(bloque, gamma, If2cond_gamma);
    return norma(p_If1, If2cond_gamma);
}

}  // namespace

float distancia_d_conjunta(const float* first, const float* second) {
    const Carriles carriles = carriles_en_uso();
    if (!apto_para_carriles(first) || !apto_para_carriles(second)) return distancia_d_escalar(first, second);

    Conjunto& cj = conjunto;
    const int condiciones = 8 * size_s;
    const int columnas = (condiciones + ancho_maximo - 1) / ancho_maximo * ancho_maximo;
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const std::size_t paso = static_cast<std::size_t>(columnas);
    cj.brent.resize(filas_brent * paso);
    cj.iteracion.resize(paso);
    cj.pasos.resize(paso);
    cj.menor.resize(static_cast<std::size_t>(condiciones));
    cj.angulo.resize(static_cast<std::size_t>(condiciones));
    const ColumnasBrent brent{cj.brent.data(), paso, cj.iteracion.data(), tolerancia};
    cj.candidato.resize(bloque);
    cj.columnas.resize(bloque * paso);
    cj.condicion.resize(paso);
    cj.valores.resize(paso);
    cj.dudosos.resize(paso);
    cj.primero.resize(bloque);

    p_If1 = first;
    dmin = 10000.0f;
    for (std::size_t e = 0; e < bloque; ++e) cj.primero[e] = first[e];

    // Condition c: start position S[c / 8], then v, a, b as the bits of c % 8, b fastest.
    // cambio builds the eight reversed, mirrored and turned-over blocks once; each start
    // position then picks their rows from atom s - 1 on. For a finite block that is what
    // cambio's shift product gives: every row is one exact term added to +0, so a -0
    // becomes +0 and every other value stays.
    cj.reflejados.resize(8 * bloque);
    for (int vab = 0; vab < 8 && vab < condiciones; ++vab) {
        cambio(0, (vab >> 2) & 1, (vab >> 1) & 1, vab & 1, second, If2cond);
        for (std::size_t e = 0; e < bloque; ++e) cj.reflejados[bloque * static_cast<std::size_t>(vab) + e] = If2cond[e];
    }
    // Column c holds condition c's candidate; columns past the conditions are padding:
    // they repeat condition 0 and are never read back.
    const std::size_t n_atomos = static_cast<std::size_t>(N);
    for (int p = 0; p < columnas; ++p) {
        const int c = p < condiciones ? p : 0;
        cj.condicion[static_cast<std::size_t>(p)] = c;
        const float* const origen = cj.reflejados.data() + bloque * static_cast<std::size_t>(c % 8);
        const std::size_t u = static_cast<std::size_t>(S[c / 8] - 1);
        double* const destino = cj.columnas.data() + static_cast<std::size_t>(p);
        for (std::size_t m = 0, fila = u; m < n_atomos; ++m, fila = fila + 1 == n_atomos ? 0 : fila + 1)
            for (std::size_t q = 0; q < 3; ++q)
                destino[(3 * m + q) * paso] = u == 0 ? origen[3 * m + q] : origen[3 * fila + q] + 0.0f;
    }
    BusquedaBrent nueva;
    iniciar_brent(&nueva, abajo, inicio, arriba, tolerancia);
    for (std::size_t p = 0; p < paso; ++p) guardar_columna_brent(brent, p, nueva);

    ObjetivoCarriles kernel = nullptr;
    void (*pasos)(ColumnasBrent, const float*, int, unsigned char*) = pasos_brent_escalar;
    int ancho = 1;
    if (carriles == Carriles::avx2) kernel = objetivo_carriles_avx2, pasos = pasos_brent_avx2, ancho = 4;
    if (carriles == Carriles::sse2) kernel = objetivo_carriles_sse2, ancho = 2;

    // The running searches occupy columns 0 .. activas-1; one that ends gives its column
    // to the last running search.
    // The angles wanted stand in the searches' row u: the kernels read them there.
    float* const abscisas = cj.brent.data() + fila_u * paso;
    int activas = condiciones;
    while (activas > 0) {
        const int n = (activas + ancho - 1) / ancho * ancho;
        if (kernel != nullptr)
            kernel(cj.primero.data(), cj.columnas.data(), columnas, abscisas, cj.valores.data(),
                   cj.dudosos.data(), n, N);
        else
            for (int p = 0; p < n; ++p) cj.dudosos[static_cast<std::size_t>(p)] = 1;
        cj.cuenta.evaluaciones += activas;
        for (int p = 0; p < activas; ++p) {
            const std::size_t pp = static_cast<std::size_t>(p);
            if (cj.dudosos[pp] == 0) continue;
            // The candidate of this column, back to float exactly.
            for (std::size_t e = 0; e < bloque; ++e) cj.candidato[e] = static_cast<float>(cj.columnas[e * paso + pp]);
            cj.valores[pp] = objetivo_escalar(cj.candidato.data(), abscisas[pp]);
            ++cj.cuenta.recalculadas;
        }
        pasos(brent, cj.valores.data(), activas, cj.pasos.data());
        if (pasos == pasos_brent_avx2) cj.cuenta.pasos += activas;

        for (int p = activas - 1; p >= 0; --p) {
            const std::size_t pp = static_cast<std::size_t>(p);
            unsigned char paso_dado = cj.pasos[pp];
            if (paso_dado == paso_dudoso) {
                BusquedaBrent b = columna_brent(brent, pp);
                paso_dado = plantear_brent(&b) ? paso_sigue : paso_termina;
                guardar_columna_brent(brent, pp, b);
                ++cj.cuenta.pasos_escalares;
            }
            if (paso_dado == paso_sigue) continue;
            const int c = cj.condicion[pp];
            cj.menor[static_cast<std::size_t>(c)] = cj.brent[fila_fx * paso + pp];
            cj.angulo[static_cast<std::size_t>(c)] = cj.brent[fila_x * paso + pp];
            // Ended: the last running search moves into this column (it was stepped already).
            const std::size_t ultima = static_cast<std::size_t>(--activas);
            if (pp != ultima) {
                cj.condicion[pp] = cj.condicion[ultima];
                for (std::size_t e = 0; e < bloque; ++e) cj.columnas[e * paso + pp] = cj.columnas[e * paso + ultima];
                for (std::size_t k = 0; k < filas_brent; ++k) cj.brent[k * paso + pp] = cj.brent[k * paso + ultima];
                cj.iteracion[pp] = cj.iteracion[ultima];
            }
        }
    }

    // The record as the scalar loop leaves it: strictly below, first condition first.
    for (int c = 0; c < condiciones; ++c) {
        const float menor = cj.menor[static_cast<std::size_t>(c)];
        if (dmin > menor) {
            dmin = menor;
            umin = S[c / 8] - 1;
            vmin = (c >> 2) & 1;
            amin = (c >> 1) & 1;
            bmin = c & 1;
            gamma_min = cj.angulo[static_cast<std::size_t>(c)];
        }
    }
    return dmin;
}

CuentaCarriles cuenta_carriles() { return conjunto.cuenta; }
