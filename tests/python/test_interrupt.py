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
