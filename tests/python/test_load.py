# load(): a run's JSON description and its binary files, memory-mapped and checked.
import json

import numpy as np
import pytest

import anillos
from conftest import bits


def escribir_ejecucion(carpeta, names, matriz, detalle=None, vecinos=None, lista=False):
    """A run's files as the file contract describes them."""
    L = len(names)
    files = {"matrix": {"path": "res.npy", "dtype": "<f4", "shape": [matriz.shape[0]]}}
    np.save(carpeta / "res.npy", matriz)
    if detalle is not None:
        np.save(carpeta / "res_detalle.npy", detalle)
        files["detail"] = {"path": "res_detalle.npy", "dtype": [list(c) for c in anillos.DETAIL_DTYPE.descr],
                           "shape": [detalle.shape[0]]}
    if vecinos is not None:
        np.save(carpeta / "res_vecinos.npy", vecinos)
        files["neighbors"] = {"path": "res_vecinos.npy", "dtype": [["index", "<i4"], ["distance", "<f4"]],
                              "shape": list(vecinos.shape), "k": vecinos.shape[1]}
    if lista:
        del files["matrix"]
        (carpeta / "res.txt").write_text("".join("%.5f\n" % v for v in matriz))
        files["list"] = {"path": "res.txt"}
    meta = {"program": "anillos", "version": anillos.__version__, "n_atoms": 6, "starts": [1], "n_rings": L,
            "n_pairs": L * (L - 1) // 2, "names": names, "data_file": "x.txt", "data_sha256": "0" * 64,
            "pair_order": "k = L*i - i*(i+1)/2 + (j - i - 1), 0 <= i < j < L", "units": "mean bond length",
            "files": files}
    (carpeta / "res.json").write_text(json.dumps(meta), encoding="utf-8")
    return carpeta / "res"


def test_a_run_opens_memory_mapped(ejemplo, tmp_path):
    datos, r = ejemplo
    m, det, vec = anillos.pdist(r), anillos.pdist(r, detail=True), anillos.neighbors(r, 4)
    base = escribir_ejecucion(tmp_path, datos.names, m, det, vec)
    for nombre in (base, str(base) + ".json"):
        run = anillos.load(nombre)
        assert run.names == datos.names and (run.n_rings, run.n_pairs, run.n_atoms) == (27, 351, 6)
        assert isinstance(run.matrix, np.memmap) and not run.matrix.flags.writeable
        assert bits(run.matrix).tobytes() == bits(m).tobytes()
        assert bits(run.detail).tobytes() == bits(det).tobytes()
        assert bits(run.neighbors).tobytes() == bits(vec).tobytes()
        assert run.matrix[run.index(5, 2)] == m[27 * 2 - 3 + 2]
    assert bits(anillos.neighbors_from_matrix(run.matrix, 4)).tobytes() == bits(vec).tobytes()


def test_only_the_text_list(ejemplo, tmp_path):
    datos, r = ejemplo
    m = anillos.pdist(r)
    run = anillos.load(escribir_ejecucion(tmp_path, datos.names, m, lista=True))
    assert run.detail is None and run.neighbors is None
    assert np.array_equal(run.matrix, np.array(["%.5f" % v for v in m], dtype=np.float32))


@pytest.mark.parametrize("matriz, fragmento", [
    (np.zeros(350, np.float32), "forma"),
    (np.zeros(351, np.float64), "float64"),
])
def test_files_that_disagree_with_the_description(ejemplo, tmp_path, matriz, fragmento):
    datos, _ = ejemplo
    base = escribir_ejecucion(tmp_path, datos.names, matriz)
    with pytest.raises(ValueError, match=fragmento):
        anillos.load(base)


def test_not_a_run(tmp_path):
    (tmp_path / "otro.json").write_text('{"program": "otro"}')
    with pytest.raises(ValueError, match="no describe resultados de anillos"):
        anillos.load(tmp_path / "otro")
    with pytest.raises(FileNotFoundError):
        anillos.load(tmp_path / "nada")
