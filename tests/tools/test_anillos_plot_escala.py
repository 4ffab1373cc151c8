# anillos-plot on the binary results (BASE.json, the matrix BASE.npy, the neighbours
# BASE_vecinos.npy), and the neighbour route for sets whose matrix does not fit in memory.
import csv
import json


import numpy as np
import pytest
from scipy.cluster.hierarchy import fcluster, linkage
from scipy.spatial.distance import squareform

from conftest import cargar
from test_anillos_plot import anillo_plegado, escribir_resultados
from test_anillos_plot_dibujo import conjunto, solapes, textos

plot = cargar("anillos-plot")


def vecinos_de(D, K):
    """Every ring's K nearest rings (j != i), ascending distance, ties by lower index; rows
    padded with index -1 and distance NaN when L - 1 < K."""
    L = len(D)
    tabla = np.zeros((L, K), dtype=[("index", "<i4"), ("distance", "<f4")])
    tabla["index"] = -1
    tabla["distance"] = np.nan
    for i in range(L):
        otros = np.array([j for j in range(L) if j != i])
        orden = otros[np.lexsort((otros, D[i, otros]))][:K]
        tabla["index"][i, :len(orden)] = orden
        tabla["distance"][i, :len(orden)] = D[i, orden]
    return tabla


def escribir_binarios(carpeta, nombres, D, K=None, matriz=True, base="res"):
    """BASE.json with BASE.npy and/or BASE_vecinos.npy as anillos writes them."""
    L = len(nombres)
    archivos = {}
    if matriz:
        np.save(carpeta / (base + ".npy"), squareform(D, checks=False).astype("<f4"))
        archivos["matrix"] = {"path": base + ".npy", "dtype": "<f4", "shape": [L * (L - 1) // 2]}
    if K:
        np.save(carpeta / (base + "_vecinos.npy"), vecinos_de(D, K))
        archivos["neighbors"] = {"path": base + "_vecinos.npy", "shape": [L, K], "k": K,
                                 "dtype": [["index", "<i4"], ["distance", "<f4"]]}
    descripcion = {"program": "anillos", "version": "1.0", "n_atoms": 6, "starts": [1],
                   "n_rings": L, "n_pairs": L * (L - 1) // 2, "names": nombres,
                   "data_file": "anillos.txt", "data_sha256": "0" * 64,
                   "pair_order": "k = L*i - i*(i+1)/2 + (j - i - 1), 0 <= i < j < L",
                   "units": "mean bond length", "files": archivos}
    (carpeta / (base + ".json")).write_text(json.dumps(descripcion), encoding="utf-8")
    return carpeta / (base + ".json")


def leer_csv(ruta):
    with open(ruta, newline="") as archivo:
        return list(csv.DictReader(archivo))


def particion(filas):
    por_grupo = {}
    for k, f in enumerate(filas):
        por_grupo.setdefault(f["grupo"], set()).add(k)
    return sorted(map(sorted, por_grupo.values()))


def test_la_matriz_binaria_agrupa_como_el_texto(tmp_path, ejecutar):
    D, nombres, _ = conjunto([6, 4, 3, 1])
    D = np.round(D, 5)
    lista, informe = escribir_resultados(tmp_path, nombres, lambda i, j: D[i, j])
    escribir_binarios(tmp_path, nombres, D, K=5)
    texto_ = ejecutar("anillos-plot", lista, informe, "-g", tmp_path / "texto.csv")
    binario = ejecutar("anillos-plot", "-i", tmp_path / "res", "-g", tmp_path / "binario.csv")
    json_ = ejecutar("anillos-plot", tmp_path / "res.json", "-g", tmp_path / "json.csv")
    for r in (texto_, binario, json_):
        assert r.returncode == 0, r.stderr
    assert (tmp_path / "binario.csv").read_text() == (tmp_path / "texto.csv").read_text() == \
        (tmp_path / "json.csv").read_text()
    # the summary names the clustering engine of the whole matrix
    assert "Agrupamiento: fastcluster" in binario.stdout or "Agrupamiento: scipy" in binario.stdout


@pytest.mark.parametrize("corte", [0.02, 0.05, 0.1])
def test_los_vecinos_dan_el_enlace_simple_de_la_matriz(tmp_path, ejecutar, corte):
    """While every ring's K-th neighbour lies above the cut, the components of the
    neighbour graph are the single-linkage clusters of the whole matrix."""
    D, nombres, _ = conjunto([12, 9, 6, 2, 1], semilla=5)
    escribir_binarios(tmp_path, nombres, D, K=14)
    r = ejecutar("anillos-plot", "-i", tmp_path / "res", "--camino", "vecinos", "-c", corte,
                 "-g", tmp_path / "v.csv")
    assert r.returncode == 0, r.stderr
    esperados = fcluster(linkage(squareform(D.astype(np.float64), checks=False), "single"),
                         corte, criterion="distance")
    assert particion(leer_csv(tmp_path / "v.csv")) == \
        particion([{"grupo": g} for g in esperados])
    assert "vecino" not in r.stderr
    assert "Agrupamiento: vecinos (K = 14)" in r.stdout


def test_los_vecinos_cortos_se_avisan(tmp_path, ejecutar):
    D, nombres, _ = conjunto([8, 5])
    escribir_binarios(tmp_path, nombres, D, K=3, matriz=False)
    r = ejecutar("anillos-plot", "-i", tmp_path / "res", "-g", tmp_path / "v.csv")
    assert r.returncode == 0, r.stderr
    kesimo = min(np.sort(D[i][np.arange(len(D)) != i])[2] for i in range(len(D)))
    assert "13 anillos tienen su vecino 3.º a 0.05000 o menos (el corte): sus grupos pueden " \
           "estar partidos; el corte es exacto por debajo de %.5f" % kesimo in r.stderr


def test_el_centro_de_un_grupo_por_los_vecinos():
    """A star: ring 0 is close to every other member, the others only to ring 0."""
    vec = cargar_vecinos()
    L = 6
    D = np.full((L, L), 0.04, dtype=np.float32)
    D[0, :] = D[:, 0] = 0.01
    np.fill_diagonal(D, 0)
    D[5, :5] = D[:5, 5] = 0.5
    D[5, 5] = 0
    tabla = vecinos_de(D, 2)
    grupos = vec.agrupar(tabla["index"], tabla["distance"], 0.05)
    assert list(grupos) == [1, 1, 1, 1, 1, 2]
    assert list(vec.medoides(tabla["index"], tabla["distance"], grupos)) == [0, 5]


def cargar_vecinos():
    from anillos_herramientas import vecinos
    return vecinos


def test_el_camino_segun_la_memoria(monkeypatch):
    from anillos_herramientas import matriz
    entrada = plot.Entrada(["a%d" % k for k in range(100)], d=np.zeros(4950, np.float32),
                           indices=np.zeros((100, 3), np.int32))
    assert plot.elegir_camino(entrada, "auto") == "matriz"
    monkeypatch.setattr(matriz, "LIMITE_MEMORIA", matriz.memoria_del_agrupamiento(100) - 1)
    assert plot.elegir_camino(entrada, "auto") == "vecinos"
    with pytest.raises(plot.Error, match="no cabe en memoria"):
        plot.elegir_camino(entrada, "matriz")
    solo_matriz = plot.Entrada(entrada.nombres, d=entrada.d)
    with pytest.raises(plot.Error, match="no cabe en memoria"):
        plot.elegir_camino(solo_matriz, "auto")


@pytest.mark.parametrize("estropear, mensaje", [
    (lambda c: np.save(c / "res.npy", np.zeros(10, "<f8")),
     "se esperaba una matriz <f4 de forma (15,), y tiene <f8 (10,)"),
    (lambda c: np.save(c / "res_vecinos.npy", np.zeros((6, 2), "<i4")),
     "se esperaban los vecinos (index <i4, distance <f4) de 6 anillos"),
    (lambda c: (c / "res.json").write_text('{"names": ["a"], "n_rings": 2}'),
     "faltan los nombres de los anillos (names, n_rings)"),
    (lambda c: (c / "res.json").write_text('{"names": '),
     "no es un JSON legible"),
])
def test_binarios_que_no_siguen_el_formato(tmp_path, ejecutar, estropear, mensaje):
    D, nombres, _ = conjunto([3, 3])
    escribir_binarios(tmp_path, nombres, D, K=2)
    estropear(tmp_path)
    r = ejecutar("anillos-plot", "-i", tmp_path / "res", "--camino", "vecinos")
    r2 = ejecutar("anillos-plot", "-i", tmp_path / "res", "--camino", "matriz")
    assert mensaje in r.stderr + r2.stderr
    assert 1 in (r.returncode, r2.returncode)


def datos_de_seis(carpeta, etiqueta):
    """A data file of six-rings whose puckering follows their cluster: chairs, boats,
    envelopes, twist-boats, ..., one kind per cluster."""
    formas = [({3: 0.6}, {}), ({2: 0.6, 3: 0.0}, {2: 120.0}), ({2: 0.6, 3: 0.0}, {2: 210.0}),
              ({2: 0.41, 3: 0.29}, {2: 60.0}), ({2: 0.39, 3: -0.31}, {2: 270.0}), ({3: 0.0}, {})]
    rng = np.random.default_rng(1)
    lineas = []
    for k, e in enumerate(etiqueta):
        q, f = formas[e % len(formas)]
        x = anillo_plegado(6, {m: v + rng.normal(0, 0.01) for m, v in q.items()},
                           {m: v + rng.normal(0, 2) for m, v in f.items()})
        lineas.append("COD%07d_C1-C2-C3-C4-C5-C6;10.00000;10.00000;10.00000;90.00000;90.00000;"
                      "90.00000;" % (1000000 + k)
                      + ";".join("%.5f" % v for v in (x / 10.0 + 0.5).ravel()))
    ruta = carpeta / "anillos.txt"
    ruta.write_text("\n".join(lineas) + "\n")
    return ruta


def test_las_imagenes_a_escala(tmp_path, ejecutar):
    tamanos = [120, 80, 50, 30, 15, 6, 3, 1]
    D, nombres, etiqueta = conjunto(tamanos)
    escribir_binarios(tmp_path, nombres, D, K=20, matriz=False)
    datos = datos_de_seis(tmp_path, etiqueta)
    r = ejecutar("anillos-plot", "-i", tmp_path / "res", "-d", datos, "-o", tmp_path / "g.svg",
                 "-g", tmp_path / "g.csv")
    assert r.returncode == 0, r.stderr
    # no matrix: no heatmap, but the sizes, the puckering map and the gallery
    assert not (tmp_path / "g.svg").exists()
    for sufijo in ("_tamanos", "_plegamiento", "_galeria"):
        contenido = (tmp_path / ("g%s.svg" % sufijo)).read_text()
        assert "grupo 1" in contenido
    assert "silla (120)" in (tmp_path / "g_tamanos.svg").read_text() or \
        "(120)" in (tmp_path / "g_plegamiento.svg").read_text()
    filas = leer_csv(tmp_path / "g.csv")
    assert len(filas) == len(nombres)


def test_las_imagenes_a_escala_no_se_solapan():
    from anillos_herramientas import dibujo, dibujo_escala
    tamanos = [120, 80, 50, 30, 15, 6, 3, 1]
    D, nombres, etiqueta = conjunto(tamanos)
    tabla = vecinos_de(D, 20)
    vec = cargar_vecinos()
    grupos = vec.agrupar(tabla["index"], tabla["distance"], 0.05)
    medoides = vec.medoides(tabla["index"], tabla["distance"], grupos)
    formas = ["silla", "bote", "bote torcido", "sobre", "semisilla", "plano"]
    anillos, plegados = [], []
    plg = dibujo_escala
    from anillos_herramientas import plegamiento
    for k, e in enumerate(etiqueta):
        x = anillo_plegado(6, {3: 0.5 + 0.01 * (e % 3)}, {}) / 10.0 + 0.5
        celda = [10.0, 10.0, 10.0, 90.0, 90.0, 90.0]
        Q, valores = plegamiento.plegamiento(celda, x)
        anillos.append((celda, x))
        plegados.append((6, Q, valores, formas[e % 6]))
    resumen = plot.resumir(grupos, medoides, plegados)
    G = int(grupos.max())
    color_de = dict(zip(range(1, G + 1), dibujo.paleta(G)))
    for figura in (plg.tamanos(resumen, nombres, color_de, "305 anillos"),
                   plg.mapa_de_plegamiento(plegados, grupos, resumen, color_de, "305 anillos"),
                   plg.galeria(anillos, resumen, nombres, color_de, "305 anillos")):
        vistos = textos(figura)
        assert solapes(vistos) == []
        assert any(t.startswith("grupo %d" % G) for t, _ in vistos)
        import matplotlib.pyplot
        matplotlib.pyplot.close(figura)





@pytest.mark.parametrize("metodo", ["average", "single", "complete", "ward"])
def test_fastcluster_y_scipy_dan_los_mismos_grupos(metodo):
    from anillos_herramientas import matriz
    pytest.importorskip("fastcluster")
    D, _, _ = conjunto([9, 7, 4, 2, 1], semilla=11)
    d = squareform(D, checks=False)
    rapido, motor = matriz.agrupar(d, metodo)
    lento, _ = matriz.agrupar(d, metodo, usar_fastcluster=False)
    assert motor == "fastcluster"
    np.testing.assert_allclose(rapido[:, 2], lento[:, 2], rtol=1e-6)
    for corte in (0.05, 0.3):
        assert particion([{"grupo": g} for g in fcluster(rapido, corte, "distance")]) == \
            particion([{"grupo": g} for g in fcluster(lento, corte, "distance")])


def test_medoides_exactos_por_bloques():
    from anillos_herramientas import matriz
    D, _, _ = conjunto([300, 200, 30, 1], semilla=2)
    L = len(D)
    grupos = np.array([1 + int(k % 4) for k in range(L)])
    medoides = matriz.medoides(squareform(D, checks=False), L, grupos)
    for g, m in zip(range(1, 5), medoides):
        miembros = np.flatnonzero(grupos == g)
        sumas = D[np.ix_(miembros, miembros)].astype(np.float64).sum(axis=1)
        assert m == miembros[np.argmin(sumas)]


def programa():
    """The anillos that CTest built, or the release build of the work tree."""
    import os
    from conftest import RAIZ
    ruta = os.environ.get("ANILLOS_EXE") or str(RAIZ / "build" / "release" / "anillos")
    if not os.access(ruta, os.X_OK):
        pytest.skip("anillos no está compilado")
    return ruta


def test_los_binarios_de_anillos(tmp_path, ejecutar):
    """The bundled example through anillos' own binary files: the matrix gives the clusters
    of the text files, and the neighbours of every ring those of single linkage."""
    import subprocess
    from conftest import RAIZ
    ejemplo = RAIZ / "examples" / "anillos6.txt"
    r = subprocess.run([programa(), "-n", "6", "-s", "1-6", "-i", ejemplo, "-o", "res",
                        "--matriz-npy", "-k", "26"], cwd=tmp_path, capture_output=True,
                       text=True, timeout=300)
    assert r.returncode == 0, r.stderr
    casos = {"texto": ["res.txt", "res_detalle.txt"], "matriz": ["-i", "res"],
             "simple": ["-i", "res", "--metodo", "single"],
             "vecinos": ["-i", "res", "--camino", "vecinos"]}
    for nombre, argumentos in casos.items():
        r = ejecutar("anillos-plot", *argumentos, "-d", ejemplo, "-g", nombre + ".csv",
                     cwd=tmp_path)
        assert r.returncode == 0, r.stderr
        assert "vecino" not in r.stderr
    leer = {n: (tmp_path / (n + ".csv")).read_text() for n in casos}
    assert leer["matriz"] == leer["texto"]
    assert particion(leer_csv(tmp_path / "vecinos.csv")) == \
        particion(leer_csv(tmp_path / "simple.csv"))


def test_nombres_en_utf8_y_en_latin1(tmp_path, ejecutar):
    """Name bytes read as UTF-8 where they are, as Latin-1 elsewhere: the rule by which
    anillos writes them into BASE.json, so that both inputs give one CSV."""
    nombres = ["anillo_ñ".encode(), b"otro_\xe9", b"tercero", b"cuarto"]
    D = np.array([[0, 0.01, 0.4, 0.4], [0.01, 0, 0.4, 0.4], [0.4, 0.4, 0, 0.02],
                  [0.4, 0.4, 0.02, 0]], dtype=np.float32)
    pares = [(i, j) for i in range(4) for j in range(i + 1, 4)]
    (tmp_path / "res.txt").write_text("".join("%.5f\n" % D[i, j] for i, j in pares))
    (tmp_path / "res_detalle.txt").write_bytes(b"".join(
        b"%d %d:%s %s;\td: %.5f, s=1, v=0, a=0, b=0, gamma=0.0000\n\n"
        % (i, j, nombres[i], nombres[j], D[i, j]) for i, j in pares))
    escribir_binarios(tmp_path, ["anillo_ñ", "otro_é", "tercero", "cuarto"], D, base="bin")
    texto_ = ejecutar("anillos-plot", "-i", tmp_path / "res", "-g", tmp_path / "t.csv")
    binario = ejecutar("anillos-plot", "-i", tmp_path / "bin", "-g", tmp_path / "b.csv")
    assert texto_.returncode == binario.returncode == 0, texto_.stderr + binario.stderr
    assert (tmp_path / "t.csv").read_bytes() == (tmp_path / "b.csv").read_bytes()
    assert "anillo_ñ,1\notro_é,1\n" in (tmp_path / "t.csv").read_text(encoding="utf-8")
