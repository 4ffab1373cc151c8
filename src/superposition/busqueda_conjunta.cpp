// The angle searches of one pair side by side: each step evaluates every running search at once.
#include "superposition/busqueda_conjunta.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "state/estado.hpp"
#include "superposition/aviso_brent.hpp"
#include "superposition/brent_carriles.hpp"
#include "superposition/brent_reanudable.hpp"
#include "superposition/busqueda_angulo.hpp"
#include "superposition/busqueda_escalar.hpp"
#include "superposition/cambio.hpp"
#include "superposition/carriles.hpp"
#include "superposition/distancia_d.hpp"
#include "superposition/giro.hpp"
#include "superposition/margenes_carriles.hpp"
#include "superposition/objetivo_carriles.hpp"

namespace anillos {

namespace {

static_assert(tolerancia_angulo >= tolerancia_minima_brent, "the Brent lanes' short step is exact only down to it");

constexpr int ancho_maximo = 16;  // columns are padded to a multiple of it (the widest Brent lanes')

// The most searches run at once: enough to keep the lanes full, few enough that their
// candidates and states (about 190 bytes a search) stay in the first-level cache.
constexpr int columnas_en_vuelo = 128;

// The search state of this thread, grown to the largest pair seen.
struct Conjunto {
    std::vector<float> brent;  // the state of the running searches, column p as columnas
    std::vector<std::int32_t> iteracion;
    std::vector<unsigned char> desenlaces;
    std::vector<float> menor, angulo;  // each condition's result: least value and its abscissa
    std::vector<double> juntos;        // those eight widened side by side, as preparar_par leaves them
    std::vector<double> tal_cual;      // the pair's second block widened as it is
    std::size_t entradas_juntas = 0;   // the entries of each of those eight the starts read
    std::vector<float> candidato;      // one column's candidate, for the x87 path
    std::vector<double> columnas;      // the candidates of the running searches, in lanes
    std::vector<int> condicion;        // the search in column p: pair q's condition c as q*condiciones + c
    std::vector<float> valores;
    std::vector<unsigned char> dudosos;
    std::vector<double> primero;
    std::vector<int> avisos;     // per pair, the searches that reached the iteration limit
    std::vector<int> inicios;    // per start position, its start atom u
    std::vector<int> acabadas;   // the columns whose search ended in the last step, in order
    float nueva[filas_brent] = {};         // a new search's state, row by row
    std::int32_t iteracion_nueva = 0;
    int condiciones = 0;         // per pair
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

// Whether any of the eight flags from p on is set: most steps set none, and a word
// tells so at once.
bool alguno_de_ocho(const unsigned char* flags, std::size_t p) {
    std::uint64_t ocho;
    std::memcpy(&ocho, flags + p, sizeof ocho);
    return ocho != 0;
}

// For each set of eight flags (bit i for flag i): how many are set, and their places in order.
struct PuestosDeOcho {
    unsigned char cuantos[256];
    unsigned char puestos[256][8];
};
constexpr PuestosDeOcho puestos_de_ocho = [] {
    PuestosDeOcho t{};
    for (int m = 0; m < 256; ++m)
        for (int i = 0; i < 8; ++i)
            if ((m >> i) & 1) t.puestos[m][t.cuantos[m]++] = static_cast<unsigned char>(i);
    return t;
}();

// Appends to `lista` the positions p0 + i, i < hasta <= 8, whose flag is set, in order, and
// returns the new end; it writes eight entries whatever their number. Without a branch
// on the flags, which no predictor can follow: the word's nonzero bytes to eight bits, and
// those to the places by a table.
int* anotar_puestos(const unsigned char* flags, std::size_t p0, std::size_t hasta, int* lista) {
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < hasta; ++i)
            if (flags[p0 + i] != 0) *lista++ = static_cast<int>(p0 + i);
        return lista;
    }
    std::uint64_t ocho;
    std::memcpy(&ocho, flags + p0, sizeof ocho);
    constexpr std::uint64_t bajos = 0x7f7f7f7f7f7f7f7fULL, altos = 0x8080808080808080ULL;
    // A byte's high bit set when any of its bits is: its low seven added to 0x7f carry
    // into it, and never past it. The product then gathers bit 8i into bit 56 + i.
    const std::uint64_t puestos = (((ocho & bajos) + bajos) | ocho) & altos;
    unsigned m = static_cast<unsigned>(((puestos >> 7) * 0x0102040810204080ULL) >> 56);
    if (hasta < 8) m &= (1u << hasta) - 1;
    const int base = static_cast<int>(p0);
    for (int i = 0; i < 8; ++i) lista[i] = base + puestos_de_ocho.puestos[m][i];
    return lista + puestos_de_ocho.cuantos[m];
}

// The lanes of one pair: the kernel of the objective (none on the x87 path), the Brent
// step, the one for eight searches or fewer (where sixteen lanes would be half padding),
// and the width of the kernel.
using PasosBrent = int (*)(ColumnasBrent, const float*, int, unsigned char*);
struct Motor {
    ObjetivoCarriles kernel = nullptr;
    PasosBrent pasos = pasos_brent_escalar;
    PasosBrent pasos_hasta_8 = pasos_brent_escalar;
    int ancho = 1;
};

Motor motor(Carriles carriles) {
    Motor m;
    if (carriles == Carriles::avx512)
        m.kernel = objetivo_carriles_avx512, m.pasos = pasos_brent_avx512, m.pasos_hasta_8 = pasos_brent_avx2, m.ancho = 8;
    if (carriles == Carriles::avx2)
        m.kernel = objetivo_carriles_avx2, m.pasos = m.pasos_hasta_8 = pasos_brent_avx2, m.ancho = 4;
    if (carriles == Carriles::sse2) m.kernel = objetivo_carriles_sse2, m.ancho = 2;
#if defined(__aarch64__)
    if (carriles == Carriles::sse2) m.pasos = m.pasos_hasta_8 = pasos_brent_neon;
#endif
    return m;
}

// Column `a` takes the candidate, the search state and the condition of column `de`.
void copiar_columna(Conjunto& cj, std::size_t columnas_fila, std::size_t a, std::size_t de) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    cj.condicion[a] = cj.condicion[de];
    double* const columnas = cj.columnas.data();
    for (std::size_t e = 0; e < bloque; ++e) columnas[e * columnas_fila + a] = columnas[e * columnas_fila + de];
    float* const filas = cj.brent.data();
    for (std::size_t k = 0; k < filas_brent; ++k) filas[k * columnas_fila + a] = filas[k * columnas_fila + de];
    cj.iteracion[a] = cj.iteracion[de];
}

// The eight reversed, mirrored and turned-over blocks of a pair's second ring (finite: the
// lanes take no other), widened, each entry plus +0, with the rows twice over, side by
// side: entry e of block vab at juntos[8e + vab] (the rows the starts read, no more). Entry e
// of the eight candidates of start u is then the eight from 8(e + 3u) on: the rows from
// atom u on as cambio's shift product gives them, every row one exact term added to +0 (a
// -0 becomes +0, every other value stays). With no shift and no factor the block is taken
// as it is, -0 kept (tal_cual).
void preparar_par(Conjunto& cj, const float* second) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    double* const juntos = cj.juntos.data();
    for (std::size_t e = 0; e < bloque; ++e) cj.tal_cual[e] = second[e];
    cambios_finitos(cj.tal_cual.data(), juntos);
    for (std::size_t e = 8 * bloque; e < 8 * cj.entradas_juntas; ++e) juntos[e] = juntos[e - 8 * bloque];
}

// The eight conditions of pair q at start s (8s + vab, as preparar_par left the pair) into
// the columns puestos[vab], in increasing order, each with a new search.
void cargar_grupo(Conjunto& cj, std::size_t columnas_fila, int q, int s, const int* puestos) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const std::size_t u = static_cast<std::size_t>(cj.inicios[static_cast<std::size_t>(s)]);
    const double* const juntos = cj.juntos.data() + 8 * 3 * u;
    double* const columnas = cj.columnas.data();
    std::size_t p[8];
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::size_t>(puestos[i]);
    if (p[7] == p[0] + 7) {  // side by side: eight entries at once
        for (std::size_t e = 0; e < bloque; ++e)
            std::memcpy(columnas + e * columnas_fila + p[0], juntos + 8 * e, 8 * sizeof(double));
    } else {
        for (std::size_t e = 0; e < bloque; ++e)
            for (int i = 0; i < 8; ++i) columnas[e * columnas_fila + p[i]] = juntos[8 * e + static_cast<std::size_t>(i)];
    }
    if (u == 0)
        for (std::size_t e = 0; e < bloque; ++e) columnas[e * columnas_fila + p[0]] = cj.tal_cual[e];
    for (std::size_t k = 0; k < filas_brent; ++k) {
        float* const fila = cj.brent.data() + k * columnas_fila;
        const float valor = cj.nueva[k];
        for (int i = 0; i < 8; ++i) fila[p[i]] = valor;
    }
    for (int i = 0; i < 8; ++i) {
        cj.iteracion[p[i]] = cj.iteracion_nueva;
        cj.condicion[p[i]] = q * cj.condiciones + 8 * s + i;
    }
}

// Condition g = q * condiciones + c of the pairs (as preparar_par left pair q) into column
// p, with a new search.
void cargar_condicion(Conjunto& cj, std::size_t columnas_fila, int g, std::size_t p) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const int c = g % cj.condiciones, vab = c % 8;
    const std::size_t u = static_cast<std::size_t>(cj.inicios[static_cast<std::size_t>(c / 8)]);
    const bool tal_cual = u == 0 && vab == 0;
    const double* const origen = tal_cual ? cj.tal_cual.data() : cj.juntos.data() + 8 * 3 * u + static_cast<std::size_t>(vab);
    const std::size_t paso = tal_cual ? 1 : 8;
    double* const columnas = cj.columnas.data() + p;
    for (std::size_t e = 0; e < bloque; ++e) columnas[e * columnas_fila] = origen[e * paso];
    float* const filas = cj.brent.data() + p;
    for (std::size_t k = 0; k < filas_brent; ++k) filas[k * columnas_fila] = cj.nueva[k];
    cj.iteracion[p] = cj.iteracion_nueva;
    cj.condicion[p] = g;
}

// Readies this thread's state for the pairs (first, seconds[q]), q < pares, with room for
// `capacidad` searches at once; returns the searches' columns, none loaded yet.
ColumnasBrent preparar(Conjunto& cj, const float* first, int pares, int condiciones, int capacidad) {
    const int busquedas = pares * condiciones;
    const int columnas = (capacidad + ancho_maximo - 1) / ancho_maximo * ancho_maximo;
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const std::size_t columnas_fila = static_cast<std::size_t>(columnas);
    cj.brent.resize(filas_brent * columnas_fila);
    cj.iteracion.resize(columnas_fila);
    cj.desenlaces.resize(columnas_fila);
    cj.menor.resize(static_cast<std::size_t>(busquedas));
    cj.angulo.resize(static_cast<std::size_t>(busquedas));
    cj.avisos.assign(static_cast<std::size_t>(pares), 0);
    cj.condiciones = condiciones;
    cj.juntos.resize(8 * 2 * bloque);
    cj.tal_cual.resize(bloque);
    cj.candidato.resize(bloque);
    cj.columnas.resize(bloque * columnas_fila);
    cj.condicion.resize(columnas_fila);
    cj.valores.resize(columnas_fila);
    cj.dudosos.resize(columnas_fila);
    cj.acabadas.resize(columnas_fila + 8);  // anotar_puestos writes eight at a time
    cj.primero.resize(bloque);
    for (std::size_t e = 0; e < bloque; ++e) cj.primero[e] = first[e];
    cj.inicios.resize(static_cast<std::size_t>(condiciones / 8));
    int ultima = 0;
    for (int s = 0; s < condiciones / 8; ++s) {
        cj.inicios[static_cast<std::size_t>(s)] = condicion(8 * s).u;
        if (condicion(8 * s).u > ultima) ultima = condicion(8 * s).u;
    }
    cj.entradas_juntas = 3 * static_cast<std::size_t>(N + ultima);
    BusquedaBrent nueva;
    iniciar_brent(&nueva, angulo_abajo, angulo_inicio, angulo_arriba, tolerancia_angulo);
    guardar_columna_brent({cj.nueva, 1, &cj.iteracion_nueva, tolerancia_angulo}, 0, nueva);
    return {cj.brent.data(), columnas_fila, cj.iteracion.data(), tolerancia_angulo};
}

// One step of every running search (columns 0 .. activas-1): the objective at each
// search's u, in lanes and, where the kernel cannot vouch for it, on the x87 path; then the
// step, in lanes and, where they cannot vouch for it, the scalar step. Leaves in cj.desenlaces
// whether each search goes on.
void paso_conjunto(Conjunto& cj, const ColumnasBrent& brent, const Motor& m, int activas) {
    const std::size_t bloque = 3 * static_cast<std::size_t>(N);
    const std::size_t columnas_fila = brent.columnas_fila;
    const std::size_t n_activas = static_cast<std::size_t>(activas);
    // The angles wanted stand in the searches' row u: the kernels read them there.
    float* const abscisas = cj.brent.data() + fila_u * columnas_fila;
    const int n = (activas + m.ancho - 1) / m.ancho * m.ancho;
    if (m.kernel != nullptr)
        m.kernel(cj.primero.data(), cj.columnas.data(), static_cast<int>(columnas_fila), abscisas, cj.valores.data(),
                 cj.dudosos.data(), n, N);
    else
        for (int p = 0; p < n; ++p) cj.dudosos[static_cast<std::size_t>(p)] = 1;
    cj.cuenta.evaluaciones += activas;
    // Flags past the searches (up to the padded width, within the row) are looked at in
    // the words and passed over.
    for (std::size_t p0 = 0; p0 < n_activas; p0 += 8) {
        if (!alguno_de_ocho(cj.dudosos.data(), p0)) continue;
        for (std::size_t pp = p0; pp < p0 + 8 && pp < n_activas; ++pp) {
            if (cj.dudosos[pp] == 0) continue;
            // The candidate of this column, back to float exactly.
            for (std::size_t e = 0; e < bloque; ++e)
                cj.candidato[e] = static_cast<float>(cj.columnas[e * columnas_fila + pp]);
            cj.valores[pp] = desviacion_girada(p_If1, cj.candidato.data(), abscisas[pp]);
            ++cj.cuenta.recalculadas;
        }
    }
    const PasosBrent pasos = activas <= 8 ? m.pasos_hasta_8 : m.pasos;
    // The iteration limit's messages are counted here and handed to each pair afterwards:
    // a step raises one for each column it leaves paso_limite.
    int avisos = 0;
    int* const antes = avisos_diferidos;
    avisos_diferidos = &avisos;
    int dudosos = pasos(brent, cj.valores.data(), activas, cj.desenlaces.data());
    avisos_diferidos = antes;
    for (int p = 0; p < activas && avisos > 0; ++p)
        if (cj.desenlaces[static_cast<std::size_t>(p)] == paso_limite)
            ++cj.avisos[static_cast<std::size_t>(cj.condicion[static_cast<std::size_t>(p)] / cj.condiciones)], --avisos;
    if (pasos != pasos_brent_escalar) cj.cuenta.pasos += activas;
    for (std::size_t pp = 0; pp < n_activas && dudosos > 0; ++pp) {
        if (cj.desenlaces[pp] != paso_dudoso) continue;
        BusquedaBrent b = columna_brent(brent, pp);
        cj.desenlaces[pp] = plantear_brent(&b) ? paso_sigue : paso_termina;
        guardar_columna_brent(brent, pp, b);
        ++cj.cuenta.pasos_escalares;
        --dudosos;
    }
}

// The searches that ended in this step (columns 0 .. activas-1) leave their result to
// their condition; their columns are listed in cj.acabadas, in order. Returns how many.
std::size_t recoger(Conjunto& cj, std::size_t columnas_fila, int activas) {
    const std::size_t n_activas = static_cast<std::size_t>(activas);
    static_assert(paso_sigue == 0, "a search goes on where its flag is clear");
    int* const acabadas = cj.acabadas.data();
    int* fin = acabadas;
    for (std::size_t p0 = 0; p0 < n_activas; p0 += 8)
        fin = anotar_puestos(cj.desenlaces.data(), p0, n_activas - p0 < 8 ? n_activas - p0 : 8, fin);
    const std::size_t k = static_cast<std::size_t>(fin - acabadas);
    for (std::size_t t = 0; t < k; ++t) {
        const std::size_t pp = static_cast<std::size_t>(acabadas[t]);
        const std::size_t c = static_cast<std::size_t>(cj.condicion[pp]);
        cj.menor[c] = cj.brent[fila_fx * columnas_fila + pp];
        cj.angulo[c] = cj.brent[fila_x * columnas_fila + pp];
    }
    return k;
}

// Columns 0 .. n-1 with the k free columns huecos[0 .. k-1] among them, in order: the
// running searches past the new end fill the free columns below it (the order of the
// columns is immaterial: every column is computed on its own); returns the new end.
int compactar(Conjunto& cj, std::size_t columnas_fila, std::size_t n, const int* huecos, std::size_t k) {
    const std::size_t quedan = n - k;
    std::size_t de = quedan, saltar = 0;
    while (saltar < k && static_cast<std::size_t>(huecos[saltar]) < quedan) ++saltar;
    for (std::size_t t = 0; t < k && static_cast<std::size_t>(huecos[t]) < quedan; ++t) {
        while (saltar < k && static_cast<std::size_t>(huecos[saltar]) == de) ++saltar, ++de;
        copiar_columna(cj, columnas_fila, static_cast<std::size_t>(huecos[t]), de++);
    }
    return static_cast<int>(quedan);
}

// The searches of the pairs (first, seconds[q]) to the end, all in lanes. They enter in
// order, pair after pair, as they fit within `columnas_en_vuelo`, into the columns of
// searches that have just ended first: the lanes stay full until the last pairs, the
// columns are few enough to be near at hand, and none moves before the last searches have
// entered.
void buscar(Conjunto& cj, const float* first, const float* const* seconds, int pares) {
    const int condiciones = condiciones_del_par();
    const int todas = pares * condiciones;
    const int capacidad = todas < columnas_en_vuelo ? todas : columnas_en_vuelo;
    p_If1 = first;
    const ColumnasBrent brent = preparar(cj, first, pares, condiciones, capacidad);
    const Motor m = motor(carriles_en_uso());
    const std::size_t columnas_fila = brent.columnas_fila;
    // The running searches occupy columns 0 .. activas-1, less the `huecos` listed in
    // cj.acabadas; columns past them up to the lanes' width are padding, stepped and never
    // read back: a copy of column 0 until some search has used them, the search that last
    // ran there after.
    int activas = 0, cargadas = 0;
    std::size_t huecos = 0, usadas = 0;
    for (;;) {
        std::size_t tomados = 0;
        int fin = activas;
        for (int vivas = activas - static_cast<int>(huecos); cargadas < todas && vivas < capacidad;) {
            const int c = cargadas % condiciones;
            if (c == 0) preparar_par(cj, seconds[cargadas / condiciones]);
            if (tomados == huecos && c % 8 == 0 && vivas + 8 <= capacidad) {
                // A start's eight conditions side by side past the end.
                int puestos[8];
                for (int& p : puestos) p = fin++;
                cargar_grupo(cj, columnas_fila, cargadas / condiciones, c / 8, puestos);
                cargadas += 8, vivas += 8;
                continue;
            }
            const int p = tomados < huecos ? cj.acabadas[tomados++] : fin++;
            cargar_condicion(cj, columnas_fila, cargadas, static_cast<std::size_t>(p));
            ++cargadas, ++vivas;
        }
        activas = compactar(cj, columnas_fila, static_cast<std::size_t>(fin), cj.acabadas.data() + tomados, huecos - tomados);
        if (activas == 0) break;
        const std::size_t n = static_cast<std::size_t>(activas);
        if (n > usadas) usadas = n;
        for (const std::size_t relleno = (n + ancho_maximo - 1) / ancho_maximo * ancho_maximo; usadas < relleno; ++usadas)
            copiar_columna(cj, columnas_fila, usadas, 0);
        paso_conjunto(cj, brent, m, activas);
        huecos = recoger(cj, columnas_fila, activas);
    }
}

// Pair q's results into the record, in the order of the conditions, as the scalar loop
// leaves it; returns its distance.
float registrar(const Conjunto& cj, int q) {
    iniciar_registro();
    // anotar_condicion's own test, made here first on the record's distance held at hand:
    // most conditions do not enter.
    float mejor = dmin;
    const std::size_t c0 = static_cast<std::size_t>(q) * static_cast<std::size_t>(cj.condiciones);
    for (int c = 0; c < cj.condiciones; ++c) {
        const std::size_t g = c0 + static_cast<std::size_t>(c);
        if (mejor > cj.menor[g]) {
            anotar_condicion(c, cj.menor[g], cj.angulo[g]);
            mejor = dmin;
        }
    }
    return mejor;
}

}  // namespace

float distancia_d_conjunta(const float* first, const float* second) {
    if (!apto_para_carriles(first) || !apto_para_carriles(second)) return distancia_d_escalar(first, second);
    Conjunto& cj = conjunto;
    buscar(cj, first, &second, 1);
    for (int k = 0; k < cj.avisos[0]; ++k) avisar_iteraciones_brent();
    return registrar(cj, 0);
}

void distancias_d_conjuntas(const float* first, const float* const* seconds, int pares, EntregaPar entregar,
                            void* contexto) {
    bool aptos = carriles_en_uso() != Carriles::escalar && apto_para_carriles(first);
    for (int q = 0; q < pares && aptos; ++q) aptos = apto_para_carriles(seconds[q]);
    if (!aptos) {  // one pair after another, each on its own path
        for (int q = 0; q < pares; ++q) {
            int avisos = 0;
            int* const antes = avisos_diferidos;
            avisos_diferidos = &avisos;
            distancia_d(first, seconds[q]);
            avisos_diferidos = antes;
            entregar(contexto, q, avisos);
        }
        return;
    }
    Conjunto& cj = conjunto;
    buscar(cj, first, seconds, pares);
    for (int q = 0; q < pares; ++q) {
        registrar(cj, q);
        entregar(contexto, q, cj.avisos[static_cast<std::size_t>(q)]);
    }
}

CuentaCarriles cuenta_carriles() { return conjunto.cuenta; }

}  // namespace anillos
