// Unfinished files left by runs killed outright: the next run in the folder removes those
// whose owner has ended on this machine, and no other file.
#include "output/archivos_resultado_huerfanos.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "output/archivos_resultado.hpp"
#include "process/dueno.hpp"
#include "support/ejecucion.hpp"

using namespace anillos;

namespace {

namespace fs = std::filesystem;

std::string palabra(const Dueno& d) {
    return d.arranque + "-" + std::to_string(d.pid) + "-" + std::to_string(d.inicio) + "." + d.maquina;
}

TEST(Huerfanos, OnlyFilesOfEndedOwnersOnThisMachineGo) {
    Dueno propio;
    ASSERT_TRUE(leer_dueno(dueno_propio(), &propio));
    Dueno reusado = propio, otra_maquina = propio;
    reusado.inicio += 1;
    otra_maquina.maquina += "x";
    struct Caso {
        std::string nombre;
        bool carpeta;  // planted as a folder instead of a file
        bool se_borra;
    };
    const Caso casos[] = {
        {".res.txt.incompleto." + palabra(reusado) + ".Ab12Cd", false, true},
        {".res_detalle.txt.incompleto." + palabra(reusado) + ".Ab12Cd~", false, true},  // still being created
        {".otra.txt.incompleto." + palabra(reusado) + ".zzzzzz", false, true},          // another base
        {".res.txt.incompleto." + palabra(propio) + ".Ef34Gh", false, false},           // a run going on
        {".res.txt.incompleto." + palabra(otra_maquina) + ".Ij56Kl", false, false},
        {".res.txt.incompleto.Mn78Op", false, false},                          // no owner in the name
        {"res.txt.incompleto." + palabra(reusado) + ".Qr90St", false, false},  // not hidden
        {".res.txt.incompleto." + palabra(reusado) + ".Uv12", false, false},   // not the template's form
        {".dir.incompleto." + palabra(reusado) + ".Wx34Yz", true, false},
    };
    CarpetaTemporal carpeta;
    for (const Caso& c : casos) {
        if (c.carpeta)
            fs::create_directory(carpeta / c.nombre);
        else
            carpeta.escribir(c.nombre, "x");
    }
    Huerfanos h;
    borrar_huerfanos(carpeta.ruta().string(), &h);
    for (const Caso& c : casos) EXPECT_EQ(!carpeta.existe(c.nombre), c.se_borra) << c.nombre;
    EXPECT_EQ(h.borrados.size(), 3u);
    EXPECT_TRUE(h.quedan.empty());
    for (const std::string& b : h.borrados) EXPECT_EQ(b.rfind(carpeta.ruta().string() + "/.", 0), 0u) << b;
    // Another machine's file is only told of.
    ASSERT_EQ(h.ajenos.size(), 1u);
    EXPECT_NE(h.ajenos[0].find(otra_maquina.maquina + ".Ij56Kl"), std::string::npos) << h.ajenos[0];
}

// Creating the files of a base clears the folder first and says what it removed.
TEST(Huerfanos, CreatingTheFilesReportsWhatWasRemoved) {
    Dueno reusado;
    ASSERT_TRUE(leer_dueno(dueno_propio(), &reusado));
    reusado.inicio += 1;
    CarpetaTemporal carpeta;
    const std::string dejado = ".res.txt.incompleto." + palabra(reusado) + ".Ab12Cd";
    carpeta.escribir(dejado, "x");
    ArchivosResultado archivos;
    const Creacion c = archivos.crear((carpeta / "res").string());
    ASSERT_TRUE(c);
    ASSERT_EQ(c.huerfanos.borrados.size(), 1u);
    EXPECT_EQ(c.huerfanos.borrados[0], (carpeta / dejado).string());
    EXPECT_NE(explicar_huerfanos(c).find("se han borrado archivos sin terminar"), std::string::npos);
    EXPECT_FALSE(carpeta.existe(dejado));
    // Its own unfinished files carry this process as their owner.
    std::size_t propios = 0;
    for (const auto& e : fs::directory_iterator(carpeta.ruta())) {
        Dueno d;
        ASSERT_TRUE(es_temporal(e.path().filename().string(), &d)) << e.path();
        EXPECT_EQ(d.pid, getpid());
        ++propios;
    }
    EXPECT_EQ(propios, 2u);
}

}  // namespace
