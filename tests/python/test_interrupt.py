# Ctrl+C during a long pdist or neighbors: KeyboardInterrupt within a moment, and the module
# usable again afterwards (the working state released).
import signal
import subprocess
import sys
import time

import pytest

HIJO = r"""
import sys, time
import numpy as np
import anillos
datos = anillos.read(sys.argv[1], 6)
r = np.tile(anillos.normalize(datos.cells, datos.frac), (200, 1, 1))  # 5400 rings, 14.6 million pairs
print("empieza", flush=True)
try:
    if sys.argv[2] == "pdist":
        anillos.pdist(r, range(1, 7))
    else:
        anillos.neighbors(r, 5, range(1, 7))
    print("terminado sin interrupcion", flush=True)
except KeyboardInterrupt:
    print("interrumpido", flush=True)
    d = anillos.pdist(r[:27], range(1, 7))
    print("despues", "%.5f" % d[0], flush=True)
"""


@pytest.mark.parametrize("funcion", ["pdist", "neighbors"])
def test_ctrl_c_stops_the_computation(funcion):
    from conftest import EJEMPLO
    hijo = subprocess.Popen([sys.executable, "-c", HIJO, str(EJEMPLO), funcion], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        assert hijo.stdout.readline().strip() == "empieza"
        time.sleep(0.5)
        enviada = time.monotonic()
        hijo.send_signal(signal.SIGINT)
        salida, error = hijo.communicate(timeout=30)
        espera = time.monotonic() - enviada
    finally:
        hijo.kill()
    assert hijo.returncode == 0, error
    assert salida.splitlines() == ["interrumpido", "despues 0.01780"]
    assert espera < 5, f"la interrupcion tardo {espera:.1f} s"


def test_a_forked_child_computes_on_one_thread():
    # OpenMP's threads are gone in a child forked after they ran: the child must not wait for them.
    hijo = r"""
import os, warnings
import anillos
datos = anillos.read(__import__("sys").argv[1], 6)
r = anillos.normalize(datos.cells, datos.frac)
a = anillos.pdist(r, range(1, 7), threads=4)
pid = os.fork()
if pid == 0:
    with warnings.catch_warnings(record=True) as w:
        warnings.simplefilter("always")
        b = anillos.pdist(r, range(1, 7))
        c = anillos.neighbors(r, 3, threads=3)
    os._exit(0 if (a.view("u4") == b.view("u4")).all() and len(w) == 1 and "fork" in str(w[0].message) else 3)
_, estado = os.waitpid(pid, 0)
print(os.waitstatus_to_exitcode(estado))
"""
    from conftest import EJEMPLO
    r = subprocess.run([sys.executable, "-c", hijo, str(EJEMPLO)], capture_output=True, text=True, timeout=60)
    assert r.stdout.strip() == "0", r.stderr


def test_the_gil_is_free_while_the_pairs_run(ejemplo):
    # While one thread computes, another runs Python code, and a second computation waits
    # for the working state instead of corrupting it.
    import threading
    import numpy as np
    import anillos
    _, r = ejemplo
    grande = np.tile(r, (12, 1, 1))  # 324 rings, 52 326 pairs at six starts
    esperada = anillos.pdist(grande, range(1, 7), threads=2)
    resultados, vueltas = {}, []

    def calcular(clave):
        resultados[clave] = anillos.pdist(grande, range(1, 7), threads=2)

    hilos = [threading.Thread(target=calcular, args=(k,)) for k in range(2)]
    for h in hilos:
        h.start()
    while any(h.is_alive() for h in hilos):
        vueltas.append(time.monotonic())
        time.sleep(0.001)
    assert len(vueltas) > 10
    for k in range(2):
        assert (resultados[k].view(np.uint32) == esperada.view(np.uint32)).all()


def test_ctrl_c_stops_the_neighbours_of_a_matrix():
    # A matrix of 30 000 rings (1.8 GB, calloc's zero pages that cost no memory until written).
    hijo = r"""
import sys
import numpy as np
import anillos
L = 30000
d = np.zeros(L * (L - 1) // 2, np.float32)
print("empieza", flush=True)
try:
    anillos.neighbors_from_matrix(d, 10)
    print("terminado sin interrupcion", flush=True)
except KeyboardInterrupt:
    print("interrumpido", flush=True)
"""
    p = subprocess.Popen([sys.executable, "-c", hijo], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    try:
        assert p.stdout.readline().strip() == "empieza"
        time.sleep(0.3)
        p.send_signal(signal.SIGINT)
        salida, error = p.communicate(timeout=30)
    finally:
        p.kill()
    assert salida.strip() == "interrumpido", error
