# The program's own binary results against the module: the matrix, the detail and the
# neighbours bit for bit at one and several threads, and load() on the files of a real run.
import subprocess

import numpy as np
import pytest

import anillos
from conftest import EJEMPLO, PROGRAMA, bits, generados, programa

_AYUDA = subprocess.run([PROGRAMA, "--help"], capture_output=True, text=True).stdout
pytestmark = pytest.mark.skipif("--matriz-npy" not in _AYUDA, reason="the program writes no binary results")

K = 5


@pytest.mark.parametrize("fuente, starts", [("ejemplo", range(1, 7)), ("azar", (1, 4))])
@pytest.mark.parametrize("hilos", [1, 4])
def test_binary_results_equal_the_module(tmp_path, fuente, starts, hilos):
    datos = EJEMPLO if fuente == "ejemplo" else generados(tmp_path, 45, 5)
    base = tmp_path / "res"
    r = programa(datos, 6, starts, base, "-t", str(hilos), "--matriz-npy", "--detalle-npy", "--vecinos", str(K))
    assert r.returncode == 0, r.stderr
    data = anillos.read(datos, 6)
    rings = anillos.normalize(data.cells, data.frac)

    run = anillos.load(base)
    assert run.names == data.names and run.starts == list(starts) and run.n_atoms == 6
    assert bits(run.matrix).tobytes() == bits(anillos.pdist(rings, starts, threads=hilos)).tobytes()
    assert bits(run.detail).tobytes() == bits(anillos.pdist(rings, starts, threads=3, detail=True)).tobytes()
    assert bits(run.neighbors).tobytes() == bits(anillos.neighbors(rings, K, starts, threads=2)).tobytes()
    assert bits(anillos.neighbors_from_matrix(run.matrix, K)).tobytes() == bits(run.neighbors).tobytes()
    # The text list is the binary matrix printed with "%.5f".
    assert ["%.5f" % v for v in run.matrix] == (tmp_path / "res.txt").read_text().splitlines()


def test_a_run_without_text_files(tmp_path):
    base = tmp_path / "res"
    r = programa(EJEMPLO, 6, (1,), base, "--matriz-npy", "--sin-lista")
    assert r.returncode == 0, r.stderr
    run = anillos.load(str(base) + ".json")
    assert run.detail is None and run.neighbors is None and not (tmp_path / "res.txt").exists()
    assert np.array_equal(run.matrix.view(np.uint32), anillos.pdist(anillos.normalize(
        *anillos.read(EJEMPLO, 6)[1:])).view(np.uint32))
