"""The binary results of whole runs of anillos against its text files and a brute force.

Run by CTest with ANILLOS (the executable), GENERADOR (bench/generar_anillos.py) and
EJEMPLO (examples/anillos6.txt) in the environment.
"""
import hashlib
import json
import os
import re
import resource
import subprocess
from pathlib import Path

import numpy as np
import pytest

ANILLOS = os.environ.get("ANILLOS", "build/release/anillos")
GENERADOR = os.environ.get("GENERADOR", str(Path(__file__).resolve().parents[2] / "bench/generar_anillos.py"))
EJEMPLO = os.environ.get("EJEMPLO", str(Path(__file__).resolve().parents[2] / "examples/anillos6.txt"))
K = 5
BINARIAS = ["--matriz-npy", "--detalle-npy", "--vecinos", str(K)]
ENTRADA = re.compile(rb"(\d+) (\d+):.*?;\td: ([0-9.]+), s=(\d+), v=(\d), a=(\d), b=(\d), gamma=(-?[0-9.]+)\n\n", re.S)


def ejecutar(carpeta, datos, base, *opciones, hilos=1, limite=None):
    def limitar():
        if limite is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limite, limite))
    entorno = dict(os.environ, OMP_NUM_THREADS=str(hilos))
    return subprocess.run([ANILLOS, "-n", "6", "-s", "1,4", "-i", str(datos), "-o", base, *opciones],
                          cwd=carpeta, env=entorno, capture_output=True, preexec_fn=limitar, timeout=300)


@pytest.fixture(scope="module")
def carpeta(tmp_path_factory):
    """The example and a generated set with near ties, each run once with every text and binary file."""
    c = tmp_path_factory.mktemp("binarios")
    azar = c / "datos_azar.txt"
    azar.write_bytes(subprocess.run([GENERADOR, "70", "23"], check=True, capture_output=True).stdout)
    for datos, base in ((EJEMPLO, "ejemplo"), (azar, "azar")):
        r = ejecutar(c, datos, base, *BINARIAS)
        assert r.returncode == 0, r.stderr.decode()
    return c


def todos(carpeta, base):
    return {f: (carpeta / (base + f)).read_bytes()
            for f in (".txt", "_detalle.txt", ".npy", "_detalle.npy", "_vecinos.npy", ".json")}


@pytest.mark.parametrize("base", ["ejemplo", "azar"])
def test_the_binary_files_say_what_the_text_files_say(carpeta, base):
    matriz = np.load(carpeta / (base + ".npy"), mmap_mode="r")
    detalle = np.load(carpeta / (base + "_detalle.npy"))
    lista = (carpeta / (base + ".txt")).read_text().splitlines()
    assert matriz.dtype == np.dtype("<f4") and matriz.shape == (len(lista),)
    assert ["%.5f" % x for x in matriz] == lista
    assert detalle.dtype.itemsize == 12 and detalle.dtype.names == ("distance", "s", "v", "a", "b", "gamma")
    assert np.array_equal(detalle["distance"].view("<u4"), np.asarray(matriz).view("<u4"))
    entradas = ENTRADA.findall((carpeta / (base + "_detalle.txt")).read_bytes())
    assert len(entradas) == len(detalle)
    for e, r in zip(entradas, detalle):
        assert (e[2].decode(), int(e[3]), int(e[4]), int(e[5]), int(e[6]), e[7].decode()) == (
            "%.5f" % r["distance"], r["s"], r["v"], r["a"], r["b"], "%.4f" % r["gamma"])


@pytest.mark.parametrize("base", ["ejemplo", "azar"])
def test_the_neighbours_are_a_brute_force_search_of_the_matrix(carpeta, base):
    matriz = np.load(carpeta / (base + ".npy"))
    vecinos = np.load(carpeta / (base + "_vecinos.npy"))
    L = int((1 + np.sqrt(1 + 8 * len(matriz))) / 2)
    assert vecinos.shape == (L, K) and vecinos.dtype.names == ("index", "distance")
    i, j = np.triu_indices(L, 1)
    cuadrada = np.zeros((L, L), dtype="<f4")
    cuadrada[i, j] = matriz
    cuadrada[j, i] = matriz
    for fila in range(L):
        otros = np.array([o for o in range(L) if o != fila], dtype=np.int64)
        orden = otros[np.lexsort((otros, cuadrada[fila, otros]))][:K]
        cuantos = len(orden)
        assert list(vecinos["index"][fila, :cuantos]) == list(orden)
        assert np.array_equal(vecinos["distance"][fila, :cuantos].view("<u4"), cuadrada[fila, orden].view("<u4"))
        assert list(vecinos["index"][fila, cuantos:]) == [-1] * (K - cuantos)
        assert np.isnan(vecinos["distance"][fila, cuantos:]).all()


def test_the_description_names_every_file_and_the_data(carpeta):
    d = json.loads((carpeta / "azar.json").read_text(encoding="utf-8"))
    L = d["n_rings"]
    assert (d["program"], d["n_atoms"], d["starts"], d["n_pairs"]) == ("anillos", 6, [1, 4], L * (L - 1) // 2)
    assert d["data_sha256"] == hashlib.sha256((carpeta / "datos_azar.txt").read_bytes()).hexdigest()
    assert d["names"] == [linea.split(";")[0] for linea in (carpeta / "datos_azar.txt").read_text().splitlines()]
    for clave, archivo in d["files"].items():
        assert (carpeta / archivo["path"]).exists(), clave
        if "dtype" in archivo:
            a = np.load(carpeta / archivo["path"], mmap_mode="r")
            dtype = np.dtype(archivo["dtype"] if isinstance(archivo["dtype"], str)
                             else [tuple(campo) for campo in archivo["dtype"]])
            assert (a.dtype, list(a.shape)) == (dtype, archivo["shape"]), clave
    assert sorted(d["files"]) == ["detail", "list", "matrix", "neighbors", "report"]
    i, j = 3, 41
    m = np.load(carpeta / "azar.npy")
    k = L * i - i * (i + 1) // 2 + (j - i - 1)
    assert "%.5f" % m[k] == (carpeta / "azar.txt").read_text().splitlines()[k]


def test_the_same_bytes_on_every_thread_and_the_text_as_without_options(carpeta):
    r = ejecutar(carpeta, carpeta / "datos_azar.txt", "hilos", *BINARIAS, hilos=os.cpu_count())
    assert r.returncode == 0, r.stderr.decode()
    uno, varios = todos(carpeta, "azar"), todos(carpeta, "hilos")
    varios[".json"] = varios[".json"].replace(b"hilos", b"azar")
    assert uno == varios
    r = ejecutar(carpeta, carpeta / "datos_azar.txt", "texto")
    assert r.returncode == 0, r.stderr.decode()
    for f in (".txt", "_detalle.txt"):
        assert (carpeta / ("texto" + f)).read_bytes() == uno[f]
    assert not any(carpeta.glob("texto*.npy")) and not (carpeta / "texto.json").exists()


def test_the_text_files_left_out(carpeta):
    r = ejecutar(carpeta, carpeta / "datos_azar.txt", "solo", *BINARIAS, "--sin-lista", "--sin-detalle")
    assert r.returncode == 0, r.stderr.decode()
    assert not (carpeta / "solo.txt").exists() and not (carpeta / "solo_detalle.txt").exists()
    for f in (".npy", "_detalle.npy", "_vecinos.npy"):
        assert (carpeta / ("solo" + f)).read_bytes() == (carpeta / ("azar" + f)).read_bytes()
    assert sorted(json.loads((carpeta / "solo.json").read_text())["files"]) == ["detail", "matrix", "neighbors"]
    # The neighbours alone, with their description.
    r = ejecutar(carpeta, carpeta / "datos_azar.txt", "vecinos", "--vecinos", str(K), "--sin-lista", "--sin-detalle")
    assert r.returncode == 0, r.stderr.decode()
    assert sorted(p.name for p in carpeta.glob("vecinos*")) == ["vecinos.json", "vecinos_vecinos.npy"]
    assert (carpeta / "vecinos_vecinos.npy").read_bytes() == (carpeta / "azar_vecinos.npy").read_bytes()
    # A text file is left out only when some binary file keeps the results.
    for opciones in (["--sin-lista"], ["--sin-detalle"], ["--sin-lista", "--sin-detalle"]):
        r = ejecutar(carpeta, carpeta / "datos_azar.txt", "nada", *opciones)
        assert r.returncode == 2, opciones
        assert not list(carpeta.glob("nada*")) and not list(carpeta.glob(".nada*"))


@pytest.mark.parametrize("tomado", [".npy", "_detalle.npy", "_vecinos.npy", ".json"])
def test_a_base_with_any_of_its_files_is_refused(tmp_path, tomado):
    (tmp_path / ("res" + tomado)).write_bytes(b"antes")
    r = ejecutar(tmp_path, EJEMPLO, "res", *BINARIAS)
    assert r.returncode == 1 and ("res" + tomado).encode() in r.stderr
    assert sorted(p.name for p in tmp_path.iterdir()) == ["res" + tomado]
    assert (tmp_path / ("res" + tomado)).read_bytes() == b"antes"


def test_nothing_under_a_result_name_after_a_failed_write(tmp_path, carpeta):
    # The binary detail file is the largest: the limit stops it midway.
    r = ejecutar(tmp_path, carpeta / "datos_azar.txt", "res", *BINARIAS, "--sin-lista", "--sin-detalle", limite=20000)
    assert r.returncode != 0  # SIGXFSZ, or the write's failure where the signal is ignored
    assert list(tmp_path.iterdir()) == []


def test_the_binary_detail_needs_s_in_one_byte(tmp_path):
    r = subprocess.run([ANILLOS, "-n", "256", "-s", "1", "-i", EJEMPLO, "-o", "res", "--detalle-npy"], cwd=tmp_path,
                       capture_output=True)
    assert r.returncode == 2 and b"255" in r.stderr
    assert list(tmp_path.iterdir()) == []
