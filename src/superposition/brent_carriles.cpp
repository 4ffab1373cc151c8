// Brent searches in columns, stepped one after another through the scalar search.
#include "superposition/brent_carriles.hpp"

namespace anillos {

// Gathers one search from the columns: field `fila_x` of search p lies at filas[fila_x *
// columnas_fila + p], so neighbouring searches sit side by side in a row. The tolerance is one
// value shared by all the columns.
BusquedaBrent columna_brent(ColumnasBrent s, std::size_t p) {
    const float* f = s.filas + p;
    const std::size_t k = s.columnas_fila;
    BusquedaBrent b;
    b.a = f[fila_a * k];
    b.b = f[fila_b * k];
    b.x = f[fila_x * k];
    b.w = f[fila_w * k];
    b.v = f[fila_v * k];
    b.fx = f[fila_fx * k];
    b.fw = f[fila_fw * k];
    b.fv = f[fila_fv * k];
    b.e = f[fila_e * k];
    b.d = f[fila_d * k];
    b.u = f[fila_u * k];
    b.tol = s.tol;
    b.iteracion = s.iteracion[p];
    return b;
}

// The inverse of columna_brent, except for `tol`, which the step has no column for.
void guardar_columna_brent(ColumnasBrent s, std::size_t p, const BusquedaBrent& b) {
    float* f = s.filas + p;
    const std::size_t k = s.columnas_fila;
    f[fila_a * k] = b.a;
    f[fila_b * k] = b.b;
    f[fila_x * k] = b.x;
    f[fila_w * k] = b.w;
    f[fila_v * k] = b.v;
    f[fila_fx * k] = b.fx;
    f[fila_fw * k] = b.fw;
    f[fila_fv * k] = b.fv;
    f[fila_e * k] = b.e;
    f[fila_d * k] = b.d;
    f[fila_u * k] = b.u;
    s.iteracion[p] = b.iteracion;
}

int pasos_brent_escalar(ColumnasBrent s, const float* valores, int n, unsigned char* desenlace) {
    for (int c = 0; c < n; ++c) {
        const std::size_t p = static_cast<std::size_t>(c);
        BusquedaBrent b = columna_brent(s, p);
        // Read before the step, which may change the count: a search that stops is told apart as
        // halted by the limit or finished by the count it came in with.
        const int antes = b.iteracion;
        if (continuar_brent(&b, valores[p]))
            desenlace[p] = paso_sigue;
        else
            desenlace[p] = antes == iteraciones_brent ? paso_limite : paso_termina;
        // Stored for stopped searches too, so their final x and fx can be read from the columns.
        guardar_columna_brent(s, p, b);
    }
    return 0;
}

}  // namespace anillos
