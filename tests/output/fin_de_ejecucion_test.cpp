// Whatever ends a run, no earlier file is replaced and no partial result stands under a result name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/anillos_de_prueba.hpp"
#include "support/ejecucion.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int anillos_largos = 200;  // with six start positions, seconds of work on two threads
const std::string antes = "0.12345\n";

// Both result files of base `base` complete: one line per pair, one entry per pair.
void completos(const CarpetaTemporal& carpeta, const std::string& base, int anillos, const char* que) {
    const long pares = static_cast<long>(anillos) * (anillos - 1) / 2;
    const std::string lista = carpeta.leer(base + ".txt"), detalle = carpeta.leer(base + "_detalle.txt");
    EXPECT_EQ(std::count(lista.begin(), lista.end(), '\n'), pares) << que;
    EXPECT_EQ(lista.size(), static_cast<std::size_t>(pares) * 8) << que << ": only distances in the list";
    EXPECT_EQ(std::count(detalle.begin(), detalle.end(), '\t'), pares) << que;
    EXPECT_EQ(detalle.substr(detalle.size() - 2), "\n\n") << que;
}

struct Caso {
    const char* que;
    std::function<void(const CarpetaTemporal&)> preparar;  // plants what stands there before the run
    std::string bases;                                     // the answers to the result name question
    bool largo;                                            // the long set of rings, else two rings
    OpcionesEjecucion opciones;
    int estado;             // expected exit status, or -1 with `senal`
    int senal;              // expected ending signal, 0 for none
    std::string publicada;  // the base whose results are published, empty for none
    std::string mensaje;    // expected on standard error
};

void plantar(const CarpetaTemporal& c, const std::string& nombre) { c.escribir(nombre, antes); }

OpcionesEjecucion con(std::function<void(OpcionesEjecucion&)> cambiar) {
    OpcionesEjecucion o;
    o.omp_hilos = "2";
    o.segundos = 300;
    cambiar(o);
    return o;
}

OpcionesEjecucion senal_a_mitad(int senal) {
    return con([senal](OpcionesEjecucion& o) {
        o.interrumpir_tras = "(sin extension): .";
        o.senal = senal;
    });
}

TEST(EndOfRun, NothingEarlierIsReplacedAndNothingPartialIsLeft) {
    const auto nada = [](const CarpetaTemporal&) {};
    const std::string interrumpida = "anillos: error: ejecucion interrumpida por la senal";
    const std::string borrados = "se han borrado los resultados sin terminar";
    const std::string detenida = "anillos: ejecucion detenida por la senal";
    const std::string con_punto = "con su punto de control: continuela con 'anillos --reanudar res'";
    std::vector<Caso> casos = {
        // A base whose list or detail report exists in any form is taken, and asked again.
        {"detalle que es un enlace",
         [](const CarpetaTemporal& c) { fs::create_symlink("antes.txt", c / "res_detalle.txt"); },
         "res\nnuevo",
         false,
         {},
         0,
         0,
         "nuevo",
         "'res_detalle.txt' ya existe"},
        {"detalle sin lista",
         [](const CarpetaTemporal& c) { plantar(c, "res_detalle.txt"); },
         "res\nnuevo",
         false,
         {},
         0,
         0,
         "nuevo",
         "'res_detalle.txt' ya existe"},
        {"res.txt tras una ejecucion llamada res",
         [](const CarpetaTemporal& c) { plantar(c, "res.txt"), plantar(c, "res_detalle.txt"); },
         "res.txt\nnuevo",
         false,
         {},
         0,
         0,
         "nuevo",
         "'res_detalle.txt' ya existe"},
        {"FIFO con el nombre del detalle",
         [](const CarpetaTemporal& c) { ASSERT_EQ(mkfifo((c / "res_detalle.txt").c_str(), 0644), 0); }, "res\nnuevo",
         false, con([](OpcionesEjecucion& o) { o.segundos = 20; }), 0, 0, "nuevo", "'res_detalle.txt' ya existe"},
        {"carpeta con el nombre de la lista",
         [](const CarpetaTemporal& c) { fs::create_directory(c / "res.txt"); },
         "res\nnuevo",
         false,
         {},
         0,
         0,
         "nuevo",
         "'res.txt' ya existe"},
        {"enlace roto con el nombre de la lista",
         [](const CarpetaTemporal& c) { fs::create_symlink("destino.txt", c / "res.txt"); },
         "res\nnuevo",
         false,
         {},
         0,
         0,
         "nuevo",
         "'res.txt' ya existe"},
        // Signals midway, the status telling the signal: a stop keeps the checkpoint and the
        // unfinished files it holds, to go on from; any other signal removes them.
        {"SIGINT", nada, "res", true, senal_a_mitad(SIGINT), -1, SIGINT, "", detenida + " 2 (SIGINT) tras"},
        {"SIGTERM", nada, "res", true, senal_a_mitad(SIGTERM), -1, SIGTERM, "", con_punto},
        {"SIGHUP", nada, "res", true, senal_a_mitad(SIGHUP), -1, SIGHUP, "", con_punto},
        {"SIGQUIT", nada, "res", true, senal_a_mitad(SIGQUIT), -1, SIGQUIT, "", borrados},
        {"SIGXCPU", nada, "res", true, senal_a_mitad(SIGXCPU), -1, SIGXCPU, "", con_punto},
        {"SIGALRM", nada, "res", true, senal_a_mitad(SIGALRM), -1, SIGALRM, "", borrados},
        {"SIGUSR1", nada, "res", true, senal_a_mitad(SIGUSR1), -1, SIGUSR1, "", con_punto},
        {"SIGUSR2", nada, "res", true, senal_a_mitad(SIGUSR2), -1, SIGUSR2, "", con_punto},
        {"senal de tiempo real", nada, "res", true, senal_a_mitad(SIGRTMIN + 1), -1, SIGRTMIN + 1, "", borrados},
        {"limite de tamano de archivo (SIGXFSZ)", nada, "res", true,
         con([](OpcionesEjecucion& o) { o.limite_archivo = 20000; }), -1, SIGXFSZ, "", borrados},
        // A hangup inherited as ignored (nohup) stays ignored, and the run completes.
        {"SIGHUP bajo nohup", nada, "res", true, con([](OpcionesEjecucion& o) {
             o.interrumpir_tras = "(sin extension): .";
             o.senal = SIGHUP;
             o.ignoradas = {SIGHUP};
         }),
         0, 0, "res", ""},
        // The console goes away (its reader quits): its writes fail, the run completes.
        {"consola cerrada a mitad", nada, "res", true, con([](OpcionesEjecucion& o) {
             o.interrumpir_tras = "(sin extension): .";
             o.cerrar_consola = true;
         }),
         0, 0, "res", ""},
        // Threads that cannot be created end the run inside the OpenMP runtime.
        {"hilos que no se pueden crear", nada, "res", true, con([](OpcionesEjecucion& o) {
             o.entorno = {{"OMP_STACKSIZE", "100G"}};
         }),
         1, 0, "", "se han borrado los archivos sin terminar"},
        // With standard output closed, the list must not take its descriptor.
        {"salida estandar cerrada", nada, "res", false, con([](OpcionesEjecucion& o) { o.descriptor_cerrado = 1; }), 0,
         0, "res", ""},
    };
    for (Caso& caso : casos) {
        CarpetaTemporal carpeta;
        const int anillos = caso.largo ? anillos_largos : 2;
        carpeta.escribir("datos.txt",
                         caso.largo ? conjunto_aleatorio(anillos, 12)
                                    : registro_anillo("A", Cambio::ninguno) + registro_anillo("B", Cambio::espejo));
        plantar(carpeta, "antes.txt");
        plantar(carpeta, "antes_detalle.txt");
        caso.preparar(carpeta);
        struct stat previo {};
        const bool habia = lstat((carpeta / "res_detalle.txt").c_str(), &previo) == 0;
        const std::string entrada =
            "6\n" + std::to_string(anillos) + "\n6\n1 2 3 4 5 6\ndatos.txt\n" + caso.bases + "\n\n";
        const Corrida r = ejecutar_anillos(carpeta.ruta(), entrada, caso.opciones);

        EXPECT_EQ(r.estado, caso.estado) << caso.que << "\n" << r.errores;
        EXPECT_EQ(r.senal, caso.senal) << caso.que << "\n" << r.errores;
        EXPECT_NE(r.errores.find(caso.mensaje), std::string::npos) << caso.que << "\n" << r.errores;
        const bool detenida_con_punto = caso.mensaje.rfind(detenida, 0) == 0 || caso.mensaje == con_punto;
        EXPECT_EQ(sin_terminar(carpeta).size(), detenida_con_punto ? 2u : 0u) << caso.que;
        EXPECT_EQ(carpeta.existe(".res.reanudable"), detenida_con_punto) << caso.que;
        EXPECT_EQ(carpeta.leer("antes.txt"), antes) << caso.que;
        EXPECT_EQ(carpeta.leer("antes_detalle.txt"), antes) << caso.que;
        EXPECT_FALSE(carpeta.existe("destino.txt")) << caso.que;
        if (caso.publicada.empty()) {
            EXPECT_FALSE(carpeta.existe("res.txt")) << caso.que;
            EXPECT_FALSE(carpeta.existe("res_detalle.txt")) << caso.que;
        } else {
            completos(carpeta, caso.publicada, anillos, caso.que);
        }
        if (caso.publicada == "nuevo") {
            // What held the name is as it was: the same kind of file, the same bytes.
            struct stat despues {};
            if (habia) {
                ASSERT_EQ(lstat((carpeta / "res_detalle.txt").c_str(), &despues), 0) << caso.que;
                EXPECT_EQ(despues.st_mode, previo.st_mode) << caso.que;
                EXPECT_EQ(despues.st_size, previo.st_size) << caso.que;
                EXPECT_EQ(despues.st_mtim.tv_nsec, previo.st_mtim.tv_nsec) << caso.que;
            }
            EXPECT_FALSE(carpeta.existe("res.txt.txt")) << caso.que;
        }
    }
}

// SIGKILL cannot be caught: the unfinished files stay, under names that say so and name
// their owner, and nothing stands under a result name. The next run in that folder finds
// that their owner has ended, removes them and says so.
TEST(EndOfRun, KilledOutrightLeavesNothingUnderAResultNameAndTheNextRunRemovesItsFiles) {
    CarpetaTemporal carpeta;
    carpeta.escribir("datos.txt", conjunto_aleatorio(anillos_largos, 12));
    const Corrida r =
        ejecutar_anillos(carpeta.ruta(), "6\n200\n6\n1 2 3 4 5 6\ndatos.txt\nres\n\n", senal_a_mitad(SIGKILL));
    EXPECT_EQ(r.senal, SIGKILL);
    EXPECT_FALSE(carpeta.existe("res.txt"));
    EXPECT_FALSE(carpeta.existe("res_detalle.txt"));
    std::vector<std::string> quedan = sin_terminar(carpeta);
    ASSERT_EQ(quedan.size(), 2u);
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan[0].rfind(".res.txt.incompleto.", 0), 0u) << quedan[0];
    EXPECT_EQ(quedan[1].rfind(".res_detalle.txt.incompleto.", 0), 0u) << quedan[1];

    carpeta.escribir("dos.txt", registro_anillo("A", Cambio::ninguno) + registro_anillo("B", Cambio::espejo));
    const Corrida siguiente = ejecutar_anillos(carpeta.ruta(), "6\n2\n6\n1 2 3 4 5 6\ndos.txt\notra\n\n");
    EXPECT_EQ(siguiente.estado, 0) << siguiente.errores;
    EXPECT_TRUE(sin_terminar(carpeta).empty());
    for (const std::string& q : quedan) EXPECT_NE(siguiente.errores.find(q), std::string::npos) << siguiente.errores;
    EXPECT_NE(siguiente.errores.find("se han borrado archivos sin terminar de ejecuciones anteriores"),
              std::string::npos)
        << siguiente.errores;
    completos(carpeta, "otra", 2, "the next run");
}

}  // namespace
