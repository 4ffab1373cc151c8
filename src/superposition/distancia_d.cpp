// Pair superposition distance: the least mean atom distance of two rings over every candidate condition.
#include "superposition/distancia_d.hpp"

#include "state/estado.hpp"
#include "superposition/brent.hpp"
#include "superposition/busqueda_conjunta.hpp"
#include "superposition/cambio.hpp"
#include "superposition/carriles.hpp"
#include "superposition/giro.hpp"

float distancia_d(const float* first, const float* second) {
    if (carriles_en_uso() != Carriles::escalar) return distancia_d_conjunta(first, second);
    return distancia_d_escalar(first, second);
}

float distancia_d_escalar(const float* first, const float* second) {
    p_If1 = first;
    dmin = 10000.0f;
    float angulo = 0.0f;

    for (int k = 0; k < size_s; ++k) {
        const int s = S[k];
        for (int v = 0; v <= 1; ++v) {
            for (int a = 0; a <= 1; ++a) {
                for (int b = 0; b <= 1; ++b) {
                    cambio(s - 1, v, a, b, second, If2cond);
                    // A little more than one full turn, from just below 0, searched from 2.4.
                    const float distancia = brent(-0.0001f, 2.4f, 6.2833f, d_gamma, 1e-6f, &angulo);
                    // Strictly below: of equal distances the first condition stays, and a
                    // NaN never enters the record.
                    if (dmin > distancia) {
                        dmin = distancia;
                        umin = s - 1;
                        vmin = v;
                        amin = a;
                        bmin = b;
                        gamma_min = angulo;
                    }
                }
            }
        }
    }
    return dmin;
}
