// The result files' owner: both files stay only when the run is confirmed complete.
#include "output/archivos_resultado.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "state/error_fatal.hpp"
#include "support/ejecucion.hpp"

namespace {

// The unfinished files in the folder.
std::size_t sin_terminar(const CarpetaTemporal& carpeta) {
    std::size_t n = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta.ruta()))
        if (entrada.path().filename().string().find(".incompleto.") != std::string::npos) ++n;
    return n;
}

TEST(ArchivosResultado, OnlyAConfirmedRunKeepsItsFiles) {
    CarpetaTemporal carpeta;
    enum class Salida { fin_del_ambito, excepcion, confirmada };
    for (Salida salida : {Salida::fin_del_ambito, Salida::excepcion, Salida::confirmada}) {
        try {
            ArchivosResultado archivos;
            ASSERT_TRUE(archivos.crear((carpeta / "res").string()));
            std::fputs("0.00000\n", archivos.lista());
            std::fputs("0 1:A B;\n\n", archivos.detalle());
            // Until the run is confirmed, the files stand only under names that say so.
            EXPECT_FALSE(carpeta.existe("res.txt"));
            EXPECT_FALSE(carpeta.existe("res_detalle.txt"));
            EXPECT_EQ(sin_terminar(carpeta), 2u);
            if (salida == Salida::excepcion) throw std::runtime_error("fallo a mitad de escritura");
            if (salida == Salida::confirmada) {
                EXPECT_EQ(archivos.cerrar(), 0);
                archivos.confirmar();
            }
        } catch (const std::runtime_error&) {
        }
        const bool quedan = salida == Salida::confirmada;
        EXPECT_EQ(carpeta.existe("res.txt"), quedan) << static_cast<int>(salida);
        EXPECT_EQ(carpeta.existe("res_detalle.txt"), quedan) << static_cast<int>(salida);
        EXPECT_EQ(sin_terminar(carpeta), 0u) << static_cast<int>(salida);
    }
    EXPECT_EQ(carpeta.leer("res.txt"), "0.00000\n");
    EXPECT_EQ(carpeta.leer("res_detalle.txt"), "0 1:A B;\n\n");
}

TEST(ArchivosResultado, ATakenNameIsLeftAlone) {
    CarpetaTemporal carpeta;
    carpeta.escribir("res.txt", "mio\n");
    {
        ArchivosResultado archivos;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(archivos.crear((carpeta / "res").string()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nEl archivo ya existe. Especifique otro: ");
    }
    EXPECT_EQ(carpeta.leer("res.txt"), "mio\n");
    EXPECT_FALSE(carpeta.existe("res_detalle.txt"));
}

// A name taken while the run was computing is not replaced either: nothing is published,
// the file that appeared keeps its bytes, and the unfinished files go.
TEST(ArchivosResultado, ANameTakenMeanwhileIsNotReplaced) {
    for (const char* aparecido : {"res.txt", "res_detalle.txt"}) {
        CarpetaTemporal carpeta;
        {
            ArchivosResultado archivos;
            ASSERT_TRUE(archivos.crear((carpeta / "res").string()));
            std::fputs("0.00000\n", archivos.lista());
            carpeta.escribir(aparecido, "ajeno\n");
            try {
                archivos.confirmar();
                ADD_FAILURE() << aparecido << ": published over a file that appeared";
            } catch (const ErrorFatal& error) {
                EXPECT_NE(std::string(error.what()).find("ese nombre se ha ocupado durante el calculo"),
                          std::string::npos)
                    << error.what();
            }
        }
        EXPECT_EQ(carpeta.leer(aparecido), "ajeno\n");
        EXPECT_EQ(carpeta.existe("res.txt") + carpeta.existe("res_detalle.txt"), 1) << aparecido;
        EXPECT_EQ(sin_terminar(carpeta), 0u) << aparecido;
    }
}

}  // namespace
