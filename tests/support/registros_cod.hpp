// Two real six-rings of the bundled example, as their records spell them, and records built from them.
#pragma once

#include <string>

// Two six-rings from the bundled example (a chair and a planar ring).
inline const char* const celda1[6] = {"5.96300", "13.86640", "20.42540", "90.00000", "93.75800", "90.00000"};
inline const char* const coord1[18] = {"0.24150", "0.05035", "0.04085", "0.05580", "0.08160", "0.07602",
                                "0.12850", "0.15333", "0.12913", "0.29830", "0.10871", "0.17475",
                                "0.48800", "0.07541", "0.13849", "0.40630", "0.00620", "0.08506"};
inline const char* const celda2[6] = {"7.28700", "9.20000", "6.68800", "90.00000", "90.00000", "90.00000"};
inline const char* const coord2[18] = {"-0.05370", "0.14250", "0.00970", "0.08400",  "0.09240",  "0.13730",
                                "0.13430",  "-0.05210", "0.12350", "0.05370",  "-0.14250", "-0.00970",
                                "-0.08400", "-0.09240", "-0.13730", "-0.13430", "0.05210",  "-0.12350"};

// One record written with the separator `sep(n)` before number n (n = 0 is a, n = 6 is x1).
template <typename Sep>
std::string registro(const std::string& nombre, const char* const* celda, const char* const* coord, Sep sep) {
    std::string r = nombre + ";";
    for (int n = 0; n < 24; ++n) r += (n == 0 ? "" : sep(n)) + std::string(n < 6 ? celda[n] : coord[n - 6]);
    return r;
}

// The planar ring's record as the bundled example writes it, with ';' everywhere and a line end.
inline std::string registro_plano() {
    return registro("COD2100348_C1-C2-C3", celda2, coord2, [](int) { return std::string(";"); }) + "\n";
}
