# The module's numbers against the program's: the distance list, the detail report, the same
# bits at any number of threads and from one pair at a time, and the nearest neighbours.
import numpy as np
import pytest

import anillos
from conftest import ESPERADOS, bits, generados, lista_del_programa

TODAS = range(1, 7)


def detalle_como_texto(names, det):
    """The detail report's lines from a DETAIL_DTYPE array, as the program prints them."""
    L = len(names)
    lineas, q = [], 0
    for i in range(L):
        for j in range(i + 1, L):
            p = det[q]
            lineas.append("%d %d:%s %s;\td: %.5f, s=%d, v=%d, a=%d, b=%d, gamma=%.4f\n\n" % (
                i, j, names[i], names[j], p["distance"], p["s"], p["v"], p["a"], p["b"], p["gamma"]))
            q += 1
    return "".join(lineas)


@pytest.mark.parametrize("starts, nombre", [((1,), "s1"), (TODAS, "s1-6")])
def test_pinned_example(ejemplo, starts, nombre):
    datos, anillos_norm = ejemplo
    d = anillos.pdist(anillos_norm, starts)
    assert d.dtype == np.float32 and d.shape == (27 * 26 // 2,)
    esperada = (ESPERADOS / f"example_rings6__{nombre}.txt").read_text().splitlines()
    assert ["%.5f" % v for v in d] == esperada
    det = anillos.pdist(anillos_norm, starts, detail=True)
    assert bits(det["distance"]).tobytes() == bits(d).tobytes()
    esperado = (ESPERADOS / f"example_rings6__{nombre}_detalle.txt").read_text(encoding="latin-1")
    assert detalle_como_texto(datos.names, det) == esperado


@pytest.mark.parametrize("cuantos, semilla, starts", [(40, 3, (1, 4)), (23, 11, TODAS)])
def test_random_sets_match_the_program(tmp_path, cuantos, semilla, starts):
    ruta = generados(tmp_path, cuantos, semilla)
    datos = anillos.read(ruta, 6)
    r = anillos.normalize(datos.cells, datos.frac)
    una = anillos.pdist(r, starts, threads=1)
    assert ["%.5f" % v for v in una] == lista_del_programa(ruta, 6, starts, tmp_path)
    for hilos in (2, 5):
        assert bits(anillos.pdist(r, starts, threads=hilos)).tobytes() == bits(una).tobytes()
    # One pair at a time gives the bits and the condition of the engine's pair.
    det = anillos.pdist(r, starts, threads=3, detail=True)
    L = r.shape[0]
    for i, j in [(0, 1), (0, L - 1), (L // 2, L // 2 + 1), (L - 2, L - 1)]:
        k = L * i - i * (i + 1) // 2 + (j - i - 1)
        sup = anillos.distance(r[i], r[j], starts)
        assert bits(np.float32(sup.distance)).tobytes() == bits(una[k:k + 1]).tobytes()
        assert (sup.s, sup.v, sup.a, sup.b) == tuple(int(det[k][c]) for c in "svab")
        assert bits(np.float32(sup.gamma)).tobytes() == bits(det["gamma"][k:k + 1]).tobytes()


def test_normalize_one_ring_equals_the_stack(ejemplo):
    datos, r = ejemplo
    for k in (0, 13, 26):
        assert bits(anillos.normalize(datos.cells[k], datos.frac[k])).tobytes() == bits(r[k]).tobytes()
    # The program's invariants: centred, the mean bond length 1.
    assert np.abs(r.mean(axis=1)).max() < 1e-6
    enlaces = np.linalg.norm(r - np.roll(r, -1, axis=1), axis=2).mean(axis=1)
    assert np.abs(enlaces - 1).max() < 1e-5


def vecinos_a_fuerza_bruta(d, L, k):
    """The k nearest of every ring by sorting its whole row: distance, then index."""
    cuadrada = np.zeros((L, L), np.float32)
    cuadrada[np.triu_indices(L, 1)] = d
    cuadrada += cuadrada.T
    filas = np.zeros((L, k), anillos.NEIGHBORS_DTYPE)
    filas["index"], filas["distance"] = -1, np.nan
    for i in range(L):
        otros = np.array([j for j in range(L) if j != i])
        orden = otros[np.lexsort((otros, cuadrada[i, otros]))][:k]
        filas["index"][i, :len(orden)] = orden
        filas["distance"][i, :len(orden)] = cuadrada[i, orden]
    return filas


@pytest.mark.parametrize("k", [1, 5, 26, 40])
def test_neighbors_equal_a_brute_force_search(ejemplo, k):
    _, r = ejemplo
    d = anillos.pdist(r, TODAS)
    esperados = vecinos_a_fuerza_bruta(d, 27, k)
    assert bits(anillos.neighbors_from_matrix(d, k)).tobytes() == bits(esperados).tobytes()
    for hilos in (1, 4):
        assert bits(anillos.neighbors(r, k, TODAS, threads=hilos)).tobytes() == bits(esperados).tobytes()


def test_neighbors_ties_go_to_the_lower_index():
    # Copies of one ring are all at distance 0 from each other: every tie is broken by index.
    datos = anillos.read(ESPERADOS.parents[2] / "examples" / "anillos6.txt", 6, max=27)
    r = np.repeat(anillos.normalize(datos.cells[:1], datos.frac[:1]), 5, axis=0)
    v = anillos.neighbors(r, 3)
    assert v["index"].tolist() == [[1, 2, 3], [0, 2, 3], [0, 1, 3], [0, 1, 2], [0, 1, 2]]


def test_small_sets():
    r = np.zeros((1, 6, 3), np.float32)
    assert anillos.pdist(r).shape == (0,)
    v = anillos.neighbors(r, 2)
    assert v["index"].tolist() == [[-1, -1]] and np.isnan(v["distance"]).all()


def test_out_takes_a_memory_mapped_file(ejemplo, tmp_path):
    _, r = ejemplo
    ruta = tmp_path / "matriz.npy"
    m = np.lib.format.open_memmap(ruta, mode="w+", dtype="<f4", shape=(351,))
    assert anillos.pdist(r, out=m) is m
    m.flush()
    assert bits(np.load(ruta)).tobytes() == bits(anillos.pdist(r)).tobytes()
