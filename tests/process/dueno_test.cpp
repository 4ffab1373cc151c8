// The owner that an unfinished file's name carries, and whether that owner still runs.
#include "process/dueno.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

using namespace anillos;

namespace {

TEST(Dueno, ThisProcessReadsBackAndIsAlive) {
    Dueno d;
    ASSERT_TRUE(leer_dueno(dueno_propio(), &d)) << dueno_propio();
    EXPECT_EQ(d.pid, getpid());
    EXPECT_GT(d.inicio, 0u);
    EXPECT_EQ(estado_del_dueno(d), EstadoDueno::vivo);
}

// A process id is reused: the same id with another start time, or from an earlier boot, is
// another process; an ended child is gone; another machine cannot be judged from here.
TEST(Dueno, AnEndedOwnerIsToldFromALiveOne) {
    Dueno propio;
    ASSERT_TRUE(leer_dueno(dueno_propio(), &propio));
    const pid_t hijo = fork();
    if (hijo == 0) _exit(0);
    ASSERT_GT(hijo, 0);
    waitpid(hijo, nullptr, 0);
    struct Caso {
        const char* que;
        Dueno dueno;
        EstadoDueno esperado;
    };
    Dueno reusado = propio, otro_arranque = propio, terminado = propio, otra_maquina = propio;
    reusado.inicio += 1;
    otro_arranque.arranque = propio.arranque == "0" ? "1" : "0";
    terminado.pid = hijo;
    otra_maquina.maquina = propio.maquina + "x";
    const Caso casos[] = {
        {"same id, another start", reusado, EstadoDueno::terminado},
        {"an earlier boot", otro_arranque, EstadoDueno::terminado},
        {"an ended child", terminado, EstadoDueno::terminado},
        {"another machine", otra_maquina, EstadoDueno::ajeno},
    };
    for (const Caso& c : casos) EXPECT_EQ(estado_del_dueno(c.dueno), c.esperado) << c.que;
}

TEST(Dueno, WordsThatAreNoOwnerAreRefused) {
    Dueno d;
    for (const char* palabra : {"", "abc", "ab-1-2", "ab-1-2.", "zz-1-2.host", "ab-x-2.host", "ab--2.host", "ab-1.host",
                                "-1-2.host", "ab-0-2.host", "ab-1-2x.host"})
        EXPECT_FALSE(leer_dueno(palabra, &d)) << palabra;
    ASSERT_TRUE(leer_dueno("7ccc4969-42-60057.nodo-3.cluster", &d));
    EXPECT_EQ(d.arranque, "7ccc4969");
    EXPECT_EQ(d.pid, 42);
    EXPECT_EQ(d.inicio, 60057u);
    EXPECT_EQ(d.maquina, "nodo-3.cluster");
}

}  // namespace
