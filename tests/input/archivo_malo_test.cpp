// A data file that breaks the format or the limits stops the run before any result exists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ejecucion.hpp"
#include "support/registros_cod.hpp"

namespace {

const std::string bueno = registro_plano();

// `bueno` with the n-th ';' separated field (0 is the name) replaced.
std::string con_campo(int n, const std::string& valor, std::string r = bueno) {
    std::size_t inicio = 0;
    for (int c = 0; c < n; ++c) inicio = r.find(';', inicio) + 1;
    std::size_t fin = r.find_first_of(";\n", inicio);
    return r.replace(inicio, fin - inicio, valor);
}

// `bueno` in a cell whose three edges are multiplied by 10 to the power `exponente`.
std::string celda_escalada(const std::string& exponente) {
    return con_campo(1, "7.287" + exponente, con_campo(2, "9.2" + exponente, con_campo(3, "6.688" + exponente)));
}

// `bueno`'s ring moved by `celdas` cell edges along each axis.
std::string lejos(double celdas) {
    const double anillo[18] = {-0.0537, 0.1425, 0.0097, 0.084, 0.0924, 0.1373, 0.1343, -0.0521, 0.1235,
                               0.0537, -0.1425, -0.0097, -0.084, -0.0924, -0.1373, -0.1343, 0.0521, -0.1235};
    std::string r = "lejos;7.287;9.2;6.688;90;90;90";
    for (double v : anillo) r += ";" + std::to_string(celdas + v);
    return r + "\n";
}

struct Caso {
    const char* que;
    std::string datos;
    std::string mensaje;  // expected on standard error, after the file's name
    int atomos = 6;
    int capacidad = 2;
};

// An input of the reader's fuzz target, kept in its corpus: byte 0 gives N = 3 + byte0 % 8,
// byte 1 the capacity 1 + byte1 % 16, the rest is the data file.
Caso hallazgo(const char* nombre, const std::string& mensaje) {
    std::ifstream f(std::string(ANILLOS_FUZZ_CORPUS) + "/registros/" + nombre, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 2u) << nombre;
    if (bytes.size() < 2) return {nombre, "", mensaje};
    return {nombre, bytes.substr(2), mensaje, 3 + static_cast<unsigned char>(bytes[0]) % 8,
            1 + static_cast<unsigned char>(bytes[1]) % 16};
}

TEST(BadDataFile, IsReportedWithRecordAndLineAndNoResults) {
    const std::string dos = bueno + "\n" + bueno;
    const Caso casos[] = {
        {"vacio", "", "'datos.txt': el archivo esta vacio"},
        {"solo blancos", " \n\t\n", "'datos.txt': el archivo solo contiene espacios en blanco"},
        {"numero ausente", con_campo(8, ""), "registro 1 (anillo 'COD2100348_C1-C2-C3'), linea 1: se esperaba la coordenada y del atomo 1"},
        {"numero ilegible", bueno + con_campo(3, "6.6.8"), "registro 2 (anillo 'COD2100348_C1-C2-C3'), linea 2: numero mal formado en el parametro de celda c"},
        {"nan", con_campo(7, "nan"), "linea 1: se esperaba la coordenada x del atomo 1 y se encontro 'n'"},
        {"inf", con_campo(2, "inf"), "se esperaba el parametro de celda b y se encontro 'i'"},
        {"hexadecimal", con_campo(9, "0x1p3"), "numero mal formado en la coordenada z del atomo 1"},
        {"exponente sin cifras", con_campo(10, "1e"), "al exponente le faltan las cifras"},
        {"fuera de precision simple", con_campo(1, "1e50"), "no cabe en precision simple"},
        {"sin separador", con_campo(11, "0.1 0.2"), "falta el separador despues de la coordenada y del atomo 2"},
        {"registro cortado", bueno.substr(0, bueno.size() - 20), "registro incompleto: el archivo termina"},
        {"registro corto seguido de otro", con_campo(24, "") + bueno,
         "registro 1 (anillo 'COD2100348_C1-C2-C3'), linea 1: el registro 1 tiene 17 coordenadas; con N = 6 se esperan 18"},
        // A wrong N is said as such, with too many numbers for it and with too few, whatever the grammar then meets.
        {"N demasiado pequeno", dos, "registro 1 (anillo 'COD2100348_C1-C2-C3'), linea 1: el registro 1 tiene 18 coordenadas; con N = 5 se esperan 15", 5},
        {"N mucho mas pequeno", dos, "linea 1: el registro 1 tiene 18 coordenadas; con N = 3 se esperan 9", 3},
        {"N demasiado grande", dos, "registro 1 (anillo 'COD2100348_C1-C2-C3'), linea 1: el registro 1 tiene 18 coordenadas; con N = 7 se esperan 21", 7},
        {"N demasiado grande en el ultimo registro", bueno, "linea 1: el registro 1 tiene 18 coordenadas; con N = 8 se esperan 24", 8},
        {"N demasiado pequeno con comas", bueno.substr(0, bueno.find(';') + 1) + [] { std::string t = bueno.substr(bueno.find(';') + 1); for (char& c : t) if (c == ';') c = ','; return t; }() + "\n" + bueno,
         "registro 1 (anillo 'COD2100348_C1-C2-C3'), linea 1: el registro 1 tiene 18 coordenadas; con N = 4 se esperan 12", 4},
        {"texto tras el ultimo registro", bueno + "\nfin\n", "registro 2, linea 3: texto sobrante al final del archivo"},
        {"nombre sin punto y coma", "sin nombre\n", "registro 1, linea 1: el nombre del anillo no termina en ';'"},
        // A name without its ';' once ran over the line break and swallowed the next record.
        {"nombre partido por un salto de linea", bueno + "sin punto y coma\n" + bueno,
         "registro 2, linea 2: el nombre del anillo no termina en ';' antes del final de la linea"},
        {"nombre de 212", std::string(212, 'n') + bueno, "registro 1, linea 1: el nombre tiene 212 caracteres o mas"},
        {"mas registros que max", bueno + bueno + bueno, "registro 3, linea 3: el archivo tiene mas de 2 anillos"},
        {"arista nula", con_campo(1, "0"), "la celda no puede existir: la arista a"},
        {"arista negativa", con_campo(3, "-6.688"), "la celda no puede existir: la arista c"},
        {"angulo nulo", con_campo(4, "0"), "la celda no puede existir: el angulo alpha"},
        {"angulo llano", con_campo(6, "180"), "la celda no puede existir: el angulo gamma"},
        {"atomos en un punto", "p;5;5;5;90;90;90" + [] { std::string s; for (int c = 0; c < 18; ++c) s += ";0.5"; return s; }(),
         "registro 1 (anillo 'p'), linea 1: anillo degenerado"},
        // Bonds whose squares overflow single precision were once read as a ring of zeros,
        // and bonds whose squares are subnormal as a ring with its last digits lost.
        {"coordenada enorme", bueno + con_campo(10, "0.01e38"),
         "registro 2 (anillo 'COD2100348_C1-C2-C3'), linea 2: el anillo no se puede normalizar en precision simple"},
        {"celda gigante", celda_escalada("e20"), "linea 1: el anillo no se puede normalizar en precision simple"},
        {"celda diminuta", celda_escalada("e-21"), "linea 1: el anillo no se puede normalizar en precision simple"},
        // Cells that single precision cannot tell from flat ones, though their radicand
        // comes out positive; they were once converted into bonds out of range.
        {"gamma casi nula", con_campo(6, "9.0000001e-20"), "la celda no puede existir: los angulos casi no encierran volumen"},
        {"angulos que no cierran por poco", con_campo(4, "120", con_campo(5, "120", con_campo(6, "120"))),
         "la celda no puede existir: los angulos casi no encierran volumen"},
        // Rings whose atoms single precision cannot separate in their cell were once refused
        // for bonds too long.
        {"a un millon de celdas del origen", bueno + lejos(1e6),
         "registro 2 (anillo 'lejos'), linea 2: el anillo es demasiado pequeno para su celda"},
        hallazgo("malo_celda_gamma_casi_cero_1", "registro 1, linea 1: la celda no puede existir: los angulos casi no encierran volumen"),
        hallazgo("malo_celda_gamma_casi_cero_2", "linea 1: la celda no puede existir: los angulos casi no encierran volumen"),
        hallazgo("malo_arista_enorme_1", "linea 2: el anillo es demasiado pequeno para su celda"),
    };
    for (const Caso& caso : casos) {
        CarpetaTemporal carpeta;
        carpeta.escribir("datos.txt", caso.datos);
        const std::string dialogo =
            std::to_string(caso.atomos) + "\n" + std::to_string(caso.capacidad) + "\n1\n1\ndatos.txt\nres\n\n";
        const Corrida r = ejecutar_anillos(carpeta.ruta(), dialogo);
        EXPECT_EQ(r.estado, 1) << caso.que;
        EXPECT_NE(r.errores.find("anillos: error: archivo de datos 'datos.txt'"), std::string::npos) << caso.que;
        EXPECT_NE(r.errores.find(caso.mensaje), std::string::npos) << caso.que << ": " << r.errores;
        EXPECT_EQ(r.salida.find("Moleculas leidas"), std::string::npos) << caso.que;
        EXPECT_FALSE(carpeta.existe("res.txt")) << caso.que;
        EXPECT_FALSE(carpeta.existe("res_detalle.txt")) << caso.que;
    }
}

// The file is read record by record: an endless or huge file is refused at its first bad
// record, in a moment and in a few megabytes, and a folder is said to be one.
TEST(BadDataFile, EndlessOrHugeFilesAreRefusedInBoundedMemory) {
    CarpetaTemporal carpeta;
    {
        std::FILE* f = std::fopen((carpeta / "basura.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("junk;", f);
        std::fclose(f);
        std::filesystem::resize_file(carpeta / "basura.txt", 3ull << 30);  // sparse: costs no disk
    }
    std::filesystem::create_directory(carpeta / "carpeta");
    struct Caso {
        const char* archivo;
        std::string mensaje;
    } casos[] = {
        {"/dev/zero", "'/dev/zero', registro 1, linea 1: el nombre tiene 212 caracteres o mas"},
        {"basura.txt",
         "registro 1 (anillo 'junk'), linea 1: se esperaba el parametro de celda a y se encontro el byte 0x00"},
    };
    for (const Caso& caso : casos) {
        OpcionesEjecucion opciones;
        opciones.segundos = 10;
        const Corrida r = ejecutar_anillos(carpeta.ruta(), std::string("6\n2\n1\n1\ncarpeta\n") + caso.archivo +
                                                                 "\nres\n\n", opciones);
        EXPECT_EQ(r.estado, 1) << caso.archivo;
        EXPECT_NE(r.errores.find("anillos: error: no se puede leer 'carpeta': es una carpeta, no un archivo de datos\n"),
                  std::string::npos)
            << r.errores;
        EXPECT_NE(r.salida.find("Fichero de datos de entrada: \nEspecifique otro: "), std::string::npos);
        EXPECT_NE(r.errores.find(caso.mensaje), std::string::npos) << caso.archivo << ": " << r.errores;
        EXPECT_LT(r.memoria_kib, 64 * 1024) << caso.archivo;
        EXPECT_FALSE(carpeta.existe("res.txt")) << caso.archivo;
    }
}

TEST(BadDataFile, AnglesThatCannotCloseACell) {
    const std::string datos = con_campo(4, "150", con_campo(5, "150", con_campo(6, "150")));
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", datos);
    const Corrida r = ejecutar_anillos(carpeta.ruta(), "6\n2\n1\n1\ndatos.txt\nres\n\n");
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.errores.find("la celda no puede existir: los angulos"), std::string::npos) << r.errores;
}

}  // namespace
