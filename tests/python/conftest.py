# Shared helpers of the module's tests: the program run on the same data, and data files.
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

RAIZ = Path(__file__).resolve().parents[2]
EJEMPLO = RAIZ / "examples" / "anillos6.txt"
ESPERADOS = RAIZ / "tests" / "data" / "expected"
GENERADOR = RAIZ / "bench" / "generar_anillos.py"
PROGRAMA = os.environ.get("ANILLOS_EXE", str(RAIZ / "build" / "release" / "anillos"))


def programa(datos, n, starts, base, *extra):
    """Runs anillos on `datos` from the command line; returns the completed process."""
    s = ",".join(str(v) for v in starts)
    return subprocess.run([PROGRAMA, "-n", str(n), "-s", s, "-i", str(datos), "-o", str(base), *extra],
                          capture_output=True, text=True, env=dict(os.environ, OMP_NUM_THREADS="1"))


def lista_del_programa(datos, n, starts, tmp_path):
    """The program's distance list for `datos`, as its lines."""
    base = tmp_path / "programa"
    r = programa(datos, n, starts, base)
    assert r.returncode == 0, r.stderr
    return (tmp_path / "programa.txt").read_text().splitlines()


def generados(tmp_path, cuantos, semilla):
    """A data file of `cuantos` random puckered six-rings."""
    ruta = tmp_path / f"azar_{cuantos}_{semilla}.txt"
    with open(ruta, "w") as f:
        subprocess.run([sys.executable, str(GENERADOR), str(cuantos), str(semilla)], stdout=f, check=True)
    return ruta


def bits(x):
    return np.ascontiguousarray(x).view(np.uint8)


@pytest.fixture(scope="session")
def ejemplo():
    import anillos
    datos = anillos.read(EJEMPLO, 6)
    return datos, anillos.normalize(datos.cells, datos.frac)
