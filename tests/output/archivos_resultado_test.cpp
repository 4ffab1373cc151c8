// The result files' owner: the files stay only when the run is confirmed complete, all of
// them or none, and every unfinished file goes or is said to stay.
#include "output/archivos_resultado.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/archivos_resultado_huerfanos.hpp"
#include "output/archivos_resultado_publicacion.hpp"
#include "state/error_fatal.hpp"
#include "state/mensajes.hpp"
#include "support/ejecucion.hpp"

using namespace anillos;

namespace {

namespace fs = std::filesystem;

// Puts back the system calls of publication when a test has replaced them.
struct LlamadasDelSistema {
    LlamadasPublicacion antes = llamadas_publicacion;
    ~LlamadasDelSistema() { llamadas_publicacion = antes; }
};

int sin_renombrado(const char*, const char*) {
    errno = EINVAL;  // what a file system without the no-replace rename answers
    return -1;
}

int sin_enlaces(const char*, const char*) {
    errno = EPERM;  // what a file system without hard links answers
    return -1;
}

// The publication ways a folder may offer: both, only links, neither.
enum class Sistema { completo, solo_enlaces, ninguno };

void simular(Sistema s) {
    if (s != Sistema::completo) llamadas_publicacion.renombrar_sin_reemplazo = sin_renombrado;
    if (s == Sistema::ninguno) llamadas_publicacion.enlazar = sin_enlaces;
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
            EXPECT_EQ(sin_terminar(carpeta).size(), 2u);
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
        EXPECT_TRUE(sin_terminar(carpeta).empty()) << static_cast<int>(salida);
    }
    EXPECT_EQ(carpeta.leer("res.txt"), "0.00000\n");
    EXPECT_EQ(carpeta.leer("res_detalle.txt"), "0 1:A B;\n\n");
}

// The outcome says which file is taken; nothing is printed and nothing of it is touched.
TEST(ArchivosResultado, ATakenNameIsLeftAlone) {
    CarpetaTemporal carpeta;
    carpeta.escribir("res_detalle.txt", "mio\n");
    {
        ArchivosResultado archivos;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Creacion c = archivos.crear((carpeta / "res").string());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(c.estado, Creacion::Estado::tomado);
        EXPECT_EQ(c.archivo, (carpeta / "res_detalle.txt").string());
        EXPECT_NE(explicar(c).find("res_detalle.txt' ya existe"), std::string::npos) << explicar(c);
    }
    EXPECT_EQ(carpeta.leer("res_detalle.txt"), "mio\n");
    EXPECT_FALSE(carpeta.existe("res.txt"));
    EXPECT_TRUE(sin_terminar(carpeta).empty());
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
                EXPECT_NE(std::string(error.what()).find(local("ese nombre se ha ocupado durante el cálculo")),
                          std::string::npos)
                    << error.what();
                EXPECT_NE(std::string(error.what()).find("se han borrado los archivos sin terminar"), std::string::npos)
                    << error.what();
            }
        }
        EXPECT_EQ(carpeta.leer(aparecido), "ajeno\n");
        EXPECT_EQ(carpeta.existe("res.txt") + carpeta.existe("res_detalle.txt"), 1) << aparecido;
        EXPECT_TRUE(sin_terminar(carpeta).empty()) << aparecido;
    }
}

// Result files are ordinary files of their user, whatever mode the unfinished file had.
TEST(ArchivosResultado, ResultFilesGetTheUsualPermissionsUnderUmask022) {
    CarpetaTemporal carpeta;
    const mode_t antes = umask(022);
    {
        ArchivosResultado archivos;
        ASSERT_TRUE(archivos.crear((carpeta / "res").string()));
        archivos.confirmar();
    }
    umask(antes);
    for (const char* nombre : {"res.txt", "res_detalle.txt"}) {
        struct stat datos {};
        ASSERT_EQ(stat((carpeta / nombre).c_str(), &datos), 0) << nombre;
        EXPECT_EQ(datos.st_mode & 07777, 0644u) << nombre;
    }
}

// The order in which the names appear, as another process watching the folder sees it: the
// distance list, whose presence says that the set is complete, comes last, after every other
// file of the set; by a rename or by the link fallback, which leaves no unfinished file behind.
TEST(ArchivosResultado, TheListAppearsLastAndTheLinkFallbackLeavesNoTemporary) {
    for (Sistema sistema : {Sistema::completo, Sistema::solo_enlaces}) {
        const char* que = sistema == Sistema::completo ? "rename" : "link fallback";
        LlamadasDelSistema llamadas;
        CarpetaTemporal carpeta;
        std::vector<std::string> nombres = nombres_de_resultados((carpeta / "res").string());
        nombres.push_back((carpeta / "res.npy").string());
        nombres.push_back((carpeta / "res.json").string());
        simular(sistema);
        ArchivosResultado archivos;
        ASSERT_TRUE(archivos.crear(nombres)) << que;
        ASSERT_EQ(sin_terminar(carpeta).size(), nombres.size()) << que;
        for (std::size_t k = 0; k < archivos.cuantos(); ++k) std::fputs("x\n", archivos.archivo(k));

        const int ino = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(ino, 0);
        ASSERT_GE(inotify_add_watch(ino, carpeta.ruta().c_str(), IN_MOVED_TO | IN_CREATE), 0);
        archivos.confirmar();
        std::vector<std::string> aparecidos;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = read(ino, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* evento = reinterpret_cast<const inotify_event*>(p);
                const std::string nombre = evento->len > 0 ? evento->name : "";
                if (nombre.find(".incompleto.") == std::string::npos) aparecidos.push_back(nombre);
                p += sizeof(inotify_event) + evento->len;
            }
        close(ino);
        ASSERT_EQ(aparecidos.size(), nombres.size()) << que;
        EXPECT_EQ(aparecidos.back(), "res.txt") << que;
        for (std::size_t k = 1; k < nombres.size(); ++k)
            EXPECT_NE(std::find(aparecidos.begin(), aparecidos.end() - 1, fs::path(nombres[k]).filename()),
                      aparecidos.end() - 1)
                << que << ": " << nombres[k];
        EXPECT_TRUE(sin_terminar(carpeta).empty()) << que;
        for (const std::string& nombre : nombres) EXPECT_EQ(leer_archivo_completo(nombre), "x\n") << que;
    }
}

// A folder that can neither rename without replacing nor link is refused when the files are
// created, before any work, and nothing stays of them.
TEST(ArchivosResultado, AFolderThatCannotPublishIsRefusedAtOnce) {
    LlamadasDelSistema llamadas;
    CarpetaTemporal carpeta;
    simular(Sistema::ninguno);
    ArchivosResultado archivos;
    const Creacion c = archivos.crear((carpeta / "res").string());
    EXPECT_EQ(c.estado, Creacion::Estado::no_se_puede_publicar);
    EXPECT_NE(explicar(c).find("no admite renombrar sin reemplazar ni crear enlaces"), std::string::npos)
        << explicar(c);
    EXPECT_TRUE(fs::is_empty(carpeta.ruta()));
}

// A signal that arrives while the files get their names, on the publishing thread or on
// another one, waits for the whole set: the run ends by that signal with every file
// published, never half of them. The signal is sent from inside the first or the second
// rename, and given time to act before the rename goes on.
std::atomic<int> llamada_con_senal{0};
std::atomic<int> llamadas_hechas{0};
std::atomic<bool> a_otro_hilo{false};
pthread_t otro_hilo;

int renombrar_con_senal(const char* desde, const char* hacia) {
    if (++llamadas_hechas == llamada_con_senal) {
        if (a_otro_hilo)
            pthread_kill(otro_hilo, SIGTERM);
        else
            kill(getpid(), SIGTERM);
        usleep(200000);
    }
    return renameat(AT_FDCWD, desde, AT_FDCWD, hacia);
}

void* esperar(void*) {
    for (;;) pause();
    return nullptr;
}

void publicar_con_senal(const std::string& base, int llamada, bool otro) {
    ArchivosResultado archivos;
    if (!archivos.crear(base)) _exit(3);
    pthread_create(&otro_hilo, nullptr, esperar, nullptr);
    std::fputs("0.00000\n", archivos.lista());
    llamadas_publicacion.renombrar_sin_reemplazo = renombrar_con_senal;
    llamada_con_senal = llamada;
    a_otro_hilo = otro;
    archivos.confirmar();
    _exit(4);  // the signal must end the process as the step ends, before confirmar returns
}

TEST(ArchivosResultadoDeathTest, ASignalWhilePublishingNeverLeavesHalfTheSet) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (bool otro : {false, true})
        for (int llamada : {1, 2}) {
            CarpetaTemporal carpeta;
            const std::string que =
                std::string(otro ? "another thread" : "the process") + ", rename " + std::to_string(llamada);
            EXPECT_EXIT(publicar_con_senal((carpeta / "res").string(), llamada, otro), testing::KilledBySignal(SIGTERM),
                        "error: ejecuci[^ ]*n interrumpida por la se[^ ]*al 15 \\(SIGTERM\\)\n")
                << que;
            EXPECT_TRUE(carpeta.existe("res.txt")) << que;
            EXPECT_TRUE(carpeta.existe("res_detalle.txt")) << que;
            EXPECT_TRUE(sin_terminar(carpeta).empty()) << que;
        }
}

// A write that fails keeps its own reason, whatever happens to errno after it, and a later
// close reports that first reason. Here a file size limit, with its signal ignored, makes
// the write fail with EFBIG.
void escribir_mas_alla_del_limite(const std::string& base) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{1 << 16, 1 << 16};
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0) _exit(10);
    ArchivosResultado archivos;
    if (!archivos.crear(base)) _exit(11);
    if (archivos.error_de_escritura() != 0) _exit(12);
    const std::string bloque(1 << 16, 'x');
    for (int k = 0; k < 3; ++k) std::fwrite(bloque.data(), 1, bloque.size(), archivos.lista());
    errno = ENOENT;  // anything later may leave errno at another value
    if (archivos.error_de_escritura() != EFBIG) _exit(13);
    if (archivos.cerrar() != EFBIG) _exit(14);
    _exit(0);
}

TEST(ArchivosResultadoDeathTest, AFailedWriteKeepsItsOwnReason) {
    GTEST_FLAG_SET(death_test_style, "fast");
    CarpetaTemporal carpeta;
    EXPECT_EXIT(escribir_mas_alla_del_limite((carpeta / "res").string()), testing::ExitedWithCode(0), "");
}

// A folder made read-only while the pairs are computed: the unfinished files can be neither
// published nor removed, and the message says so and where they are, whether the run then
// tries to publish or a signal ends it. Run as an ordinary user (root is not stopped by
// the mode of a folder).
void en_carpeta_de_solo_lectura(const std::string& carpeta, bool por_senal) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
    ArchivosResultado archivos;
    if (!archivos.crear(carpeta + "/res")) _exit(6);
    std::fputs("0.00000\n", archivos.lista());
    if (chmod(carpeta.c_str(), 0555) != 0) _exit(7);
    if (por_senal) raise(SIGTERM);
    try {
        archivos.confirmar();
    } catch (const ErrorFatal& error) {
        std::fputs(error.what(), stderr);
        _exit(1);
    }
    _exit(0);
}

TEST(ArchivosResultadoDeathTest, AFolderMadeReadOnlyMidwaySaysWhereTheUnfinishedFilesStay) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (bool por_senal : {false, true}) {
        CarpetaTemporal carpeta;
        if (geteuid() == 0) {
            ASSERT_EQ(chown(carpeta.ruta().c_str(), 65534, 65534), 0);
        }
        const std::string lista = "'" + carpeta.ruta().string() + "/\\.res\\.txt\\.incompleto\\.[^']*'";
        const std::string detalle = "'" + carpeta.ruta().string() + "/\\.res_detalle\\.txt\\.incompleto\\.[^']*'";
        if (por_senal)
            EXPECT_EXIT(en_carpeta_de_solo_lectura(carpeta.ruta().string(), true), testing::KilledBySignal(SIGTERM),
                        "no se han podido borrar los resultados sin terminar " + lista + ", " + detalle + "\n");
        else
            EXPECT_EXIT(en_carpeta_de_solo_lectura(carpeta.ruta().string(), false), testing::ExitedWithCode(1),
                        "no se pudieron guardar los resultados como '[^']*res_detalle.txt': no hay permiso para "
                        "escribir ah[^;]*; los archivos sin terminar no se han podido borrar \\(no hay permiso para "
                        "escribir ah[^)]*\\) y siguen en " +
                            lista + " y " + detalle + "$");
        EXPECT_EQ(sin_terminar(carpeta).size(), 2u) << por_senal;
        EXPECT_FALSE(carpeta.existe("res.txt")) << por_senal;
        EXPECT_FALSE(carpeta.existe("res_detalle.txt")) << por_senal;
    }
}

}  // namespace
