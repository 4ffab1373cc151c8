#!/usr/bin/python3
"""Wall time and peak memory of anillos-plot at the scale of a structural database.

Generates, in a temporary folder, the binary results that anillos writes for a large set
(BASE.json with BASE_vecinos.npy, or with the matrix BASE.npy) and a data file of six-rings
whose puckering puts them in clusters of chairs, boats, twist-boats, envelopes and
half-chairs, then runs anillos-plot on them (clusters, CSV, pictures) and reports each run's
wall time and the peak resident memory of its process:
  - the neighbour route at 10^5 rings (K = 20 by default);
  - the whole-matrix route (fastcluster) at a size whose matrix fits in memory.

    bench/plot_escala.py [--vecinos L] [--k K] [--matriz L] [--carpeta DIR]

The distances are those of each ring's puckering (q2 cos phi, q2 sin phi, q3) in mean bond
lengths: not the program's superposition distance, but of its size and with the same kind
of clusters, which is all that the clustering's cost depends on."""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy.spatial import cKDTree
from scipy.spatial.distance import pdist

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLOT = os.path.join(RAIZ, "tools", "anillos-plot")
ENLACE = 1.53       # A: the mean bond length of the generated rings

# cluster centres (q2, phi2, q3) in A and their share of the rings
CENTROS = [((0.0, 0.0, 0.60), 0.30), ((0.0, 0.0, -0.60), 0.12), ((0.65, 120.0, 0.0), 0.10),
           ((0.65, 210.0, 0.0), 0.08), ((0.42, 60.0, 0.30), 0.08), ((0.42, 270.0, -0.30), 0.07),
           ((0.65, 0.0, 0.0), 0.06), ((0.42, 150.0, 0.30), 0.05), ((0.0, 0.0, 0.02), 0.05),
           ((0.65, 300.0, 0.0), 0.04), ((0.42, 90.0, -0.30), 0.03)]
DISPERSION = 0.012   # A, within a cluster


def puntos(L, semilla=7):
    """Puckering of L rings: (q2, phi2 in degrees, q3), 2% of them scattered anywhere."""
    rng = np.random.default_rng(semilla)
    pesos = np.array([p for _, p in CENTROS])
    cual = rng.choice(len(CENTROS), size=L, p=pesos / pesos.sum())
    c = np.array([centro for centro, _ in CENTROS])[cual]
    xyz = np.column_stack([c[:, 0] * np.cos(np.radians(c[:, 1])),
                           c[:, 0] * np.sin(np.radians(c[:, 1])), c[:, 2]])
    xyz += rng.normal(0, DISPERSION, xyz.shape)
    sueltos = rng.random(L) < 0.02
    xyz[sueltos] = rng.uniform(-0.7, 0.7, (int(sueltos.sum()), 3))
    return xyz


def anillos(xyz):
    """Six-rings with that puckering: z_j = sqrt(1/3) (q2 cos(phi2 + 2 pi 2 j/6)) +
    q3 (-1)^j / sqrt(6), on a regular hexagon, in a cubic cell of 10 A."""
    L = len(xyz)
    q2 = np.hypot(xyz[:, 0], xyz[:, 1])
    phi = np.arctan2(xyz[:, 1], xyz[:, 0])
    j = np.arange(6)
    z = math.sqrt(2 / 6) * q2[:, None] * np.cos(phi[:, None] + 2 * math.pi * 2 * j / 6) + \
        xyz[:, 2:3] * np.cos(math.pi * j) / math.sqrt(6)
    angulo = -2 * math.pi * j / 6
    r = np.stack([np.broadcast_to(1.45 * np.cos(angulo), (L, 6)),
                  np.broadcast_to(1.45 * np.sin(angulo), (L, 6)), z], axis=2)
    return r / 10.0 + 0.5


def escribir_datos(ruta, frac):
    with open(ruta, "w") as archivo:
        for k, x in enumerate(frac):
            archivo.write("R%06d_C1-C2-C3-C4-C5-C6;10.00000;10.00000;10.00000;90.00000;90.00000;"
                          "90.00000;%s\n" % (k, ";".join("%.5f" % v for v in x.ravel())))


def vecinos(xyz, K):
    """The K nearest rings of each ring, ascending distance (float32), ties by lower index."""
    d, i = cKDTree(xyz).query(xyz, k=K + 1)
    d = (d[:, 1:] / ENLACE).astype("<f4")
    i = i[:, 1:].astype("<i4")
    orden = np.lexsort((i, d), axis=1)
    tabla = np.zeros(d.shape, dtype=[("index", "<i4"), ("distance", "<f4")])
    tabla["index"] = np.take_along_axis(i, orden, 1)
    tabla["distance"] = np.take_along_axis(d, orden, 1)
    return tabla


def escribir_json(ruta, L, archivos):
    nombres = ["R%06d_C1-C2-C3-C4-C5-C6" % k for k in range(L)]
    with open(ruta, "w", encoding="utf-8") as archivo:
        json.dump({"program": "anillos", "version": "1.0", "n_atoms": 6, "starts": [1],
                   "n_rings": L, "n_pairs": L * (L - 1) // 2, "names": nombres,
                   "data_file": "anillos.txt", "data_sha256": "",
                   "pair_order": "k = L*i - i*(i+1)/2 + (j - i - 1), 0 <= i < j < L",
                   "units": "mean bond length", "files": archivos}, archivo)


def medir(orden):
    """Wall time (s) and peak resident memory (MiB) of one command, and its output."""
    with tempfile.TemporaryFile() as salida, tempfile.TemporaryFile() as error:
        inicio = time.monotonic()
        proceso = subprocess.Popen(orden, stdout=salida, stderr=error)
        _, estado, uso = os.wait4(proceso.pid, 0)
        pared = time.monotonic() - inicio
        proceso.returncode = os.waitstatus_to_exitcode(estado)
        salida.seek(0)
        error.seek(0)
        if proceso.returncode != 0:
            sys.exit("falló %s:\n%s" % (" ".join(orden), error.read().decode()))
        return pared, uso.ru_maxrss / 1024.0, salida.read().decode()


def correr(carpeta, L, K, con_matriz):
    base = os.path.join(carpeta, "r%d" % L)
    xyz = puntos(L)
    datos = base + "_datos.txt"
    escribir_datos(datos, anillos(xyz))
    archivos = {}
    if K:
        np.save(base + "_vecinos.npy", vecinos(xyz, K))
        archivos["neighbors"] = {"path": os.path.basename(base) + "_vecinos.npy",
                                 "dtype": [["index", "<i4"], ["distance", "<f4"]],
                                 "shape": [L, K], "k": K}
    if con_matriz:
        np.save(base + ".npy", (pdist(xyz) / ENLACE).astype("<f4"))
        archivos["matrix"] = {"path": os.path.basename(base) + ".npy", "dtype": "<f4",
                              "shape": [L * (L - 1) // 2]}
    escribir_json(base + ".json", L, archivos)
    orden = ["/usr/bin/python3", PLOT, "-i", base, "-d", datos, "-o", base + ".png",
             "-g", base + ".csv", "--camino", "matriz" if con_matriz else "vecinos"]
    pared, memoria, salida = medir(orden)
    grupos = next(l for l in salida.splitlines() if l.startswith("Grupos:"))
    return pared, memoria, grupos


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vecinos", type=int, default=100000, help="rings of the neighbour run")
    parser.add_argument("--k", type=int, default=20, help="neighbours of each ring")
    parser.add_argument("--matriz", type=int, default=20000, help="rings of the matrix run")
    parser.add_argument("--carpeta", help="folder for the generated files (default: temporary)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(dir=args.carpeta) as carpeta:
        print("%-28s %8s %8s %10s %14s  %s" % ("camino", "anillos", "K", "pared (s)",
                                                "memoria (MiB)", "grupos"))
        for nombre, L, K, con_matriz in (("vecinos", args.vecinos, args.k, False),
                                         ("matriz entera (fastcluster)", args.matriz, 0, True)):
            if L < 2:
                continue
            pared, memoria, grupos = correr(carpeta, L, K, con_matriz)
            print("%-28s %8d %8s %10.1f %14.0f  %s" % (nombre, L, K or "-", pared, memoria,
                                                        grupos))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
