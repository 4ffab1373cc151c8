#!/usr/bin/python3
"""anillos.pdist against the program on the same rings: pairs per second of each, their ratio,
and the cost of one call of anillos.distance beyond the pair it computes.

    PYTHONPATH=build/release/python bench/python_pdist.py [RINGS=400] [THREADS=1,all] [RUNS=3]

The rings are generated (bench/generar_anillos.py); all six start positions. The program is
timed as a whole run from the command line (reading, the pairs, both text files); pdist as one
call on rings already normalised. Runs alternate, program then module, and the best of each is
kept, so that both see the same machine.
"""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

RAIZ = Path(__file__).resolve().parents[1]
try:
    import anillos
except ImportError:
    sys.path.insert(0, str(RAIZ / "build" / "release" / "python"))
    import anillos

PROGRAMA = os.environ.get("ANILLOS", str(RAIZ / "build" / "release" / "anillos"))
STARTS = range(1, 7)


def programa(datos, hilos, carpeta, vez):
    base = Path(carpeta) / f"r{hilos}_{vez}"
    t0 = time.perf_counter()
    subprocess.run([PROGRAMA, "-q", "-n", "6", "-s", "1-6", "-t", str(hilos), "-i", str(datos), "-o", str(base)],
                   check=True, stdout=subprocess.DEVNULL)
    t = time.perf_counter() - t0
    for f in Path(carpeta).glob(base.name + "*"):
        f.unlink()
    return t


def modulo(rings, hilos):
    t0 = time.perf_counter()
    anillos.pdist(rings, STARTS, threads=hilos)
    return time.perf_counter() - t0


def main():
    L = int(sys.argv[1]) if len(sys.argv) > 1 else 400
    hilos = sys.argv[2].split(",") if len(sys.argv) > 2 else ["1", "all"]
    veces = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    P = L * (L - 1) // 2
    with tempfile.TemporaryDirectory() as carpeta:
        datos = Path(carpeta) / "anillos.txt"
        with open(datos, "w") as f:
            subprocess.run([sys.executable, str(RAIZ / "bench" / "generar_anillos.py"), str(L), "7"], stdout=f,
                           check=True)
        data = anillos.read(datos, 6)
        rings = anillos.normalize(data.cells, data.frac)
        print(f"{L} rings, {P} pairs, six start positions")
        # distance(): every pair of the first rings one call at a time, against the same pairs in one
        # pdist call on one thread; the difference is the cost of a call beyond its pair. Measured
        # first, before OpenMP's threads exist to spin beside it.
        sub = rings[:30]
        Ps = 30 * 29 // 2
        for starts in (STARTS, (1,)):
            llamadas, juntos = [], []
            for _ in range(veces):
                t0 = time.perf_counter()
                for i in range(30):
                    for j in range(i + 1, 30):
                        anillos.distance(sub[i], sub[j], starts)
                llamadas.append((time.perf_counter() - t0) / Ps)
                t0 = time.perf_counter()
                anillos.pdist(sub, starts, threads=1)
                juntos.append((time.perf_counter() - t0) / Ps)
            por_llamada, por_par = min(llamadas), min(juntos)
            print(f"  distance(), {len(starts)} start(s): {por_llamada * 1e6:.1f} us per call, {por_par * 1e6:.1f} us "
                  f"per pair in pdist: {(por_llamada - por_par) * 1e6:.1f} us per call beyond the pair")
        for h in hilos:
            t = os.cpu_count() if h == "all" else int(h)
            tp, tm = [], []
            for v in range(veces):
                tp.append(programa(datos, t, carpeta, v))
                tm.append(modulo(rings, t))
            tp, tm = min(tp), min(tm)
            print(f"  {t:3d} threads: program {P / tp:10.0f} pairs/s, pdist {P / tm:10.0f} pairs/s, "
                  f"pdist/program {tp / tm:.3f}")


if __name__ == "__main__":
    main()
