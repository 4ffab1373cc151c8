#!/usr/bin/python3
"""End to end at the scale of a structural database: generated rings at one start position
through anillos with the binary results and the nearest neighbours, then anillos-plot on them.

Usage: bench/escala.py [RINGS=30000] [K=10]      (after building build/release)
Environment: ANILLOS (default build/release/anillos), ANILLOS_PLOT (default tools/anillos-plot),
BENCH_DIR (where the files go, default a temporary folder removed at the end; the run at
30000 rings writes about 7 GB), HILOS (threads, default every core).

Prints the wall time, the peak resident memory and the CPU time of each step, the files' sizes, and the
projection of the pair step to 10^5 and 10^6 rings (pairs grow as L^2, the memory of anillos
as L). Not a test: the machine is shared, so compare figures of one run only.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RAIZ = Path(__file__).resolve().parents[1]


def paso(nombre, orden, salida=None, entorno=None):
    """Runs one step; returns (seconds, peak resident KiB, CPU seconds)."""
    inicio = time.monotonic()
    with open(salida, "wb") if salida else open(os.devnull, "wb") as destino:
        proceso = subprocess.Popen(orden, stdout=destino, stderr=subprocess.PIPE, env=entorno)
        _, estado, uso = os.wait4(proceso.pid, 0)
    segundos = time.monotonic() - inicio
    errores = proceso.stderr.read().decode(errors="replace")
    if estado != 0:
        sys.exit("%s failed (status %d):\n%s" % (nombre, estado, errores))
    cpu = uso.ru_utime + uso.ru_stime
    print("%-28s %10.1f s %10.1f MiB %10.1f CPU s" % (nombre, segundos, uso.ru_maxrss / 1024, cpu), flush=True)
    return segundos, uso.ru_maxrss, cpu


def legible(n):
    for unidad in ("B", "KiB", "MiB", "GiB", "TiB"):
        if n < 1024 or unidad == "TiB":
            return "%.1f %s" % (n, unidad)
        n /= 1024


def main():
    L = int(sys.argv[1]) if len(sys.argv) > 1 else 30000
    K = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    anillos = os.environ.get("ANILLOS", str(RAIZ / "build/release/anillos"))
    plot = os.environ.get("ANILLOS_PLOT", str(RAIZ / "tools/anillos-plot"))
    propia = "BENCH_DIR" not in os.environ
    carpeta = Path(tempfile.mkdtemp(prefix="escala.")) if propia else Path(os.environ["BENCH_DIR"])
    carpeta.mkdir(parents=True, exist_ok=True)
    entorno = dict(os.environ)
    if "HILOS" in os.environ:
        entorno["OMP_NUM_THREADS"] = os.environ["HILOS"]
    try:
        datos = carpeta / "anillos.txt"
        base = carpeta / "escala"
        P = L * (L - 1) // 2
        print("rings %d, pairs %d, start positions 1, K %d, threads %s" % (L, P, K, entorno.get("OMP_NUM_THREADS", os.cpu_count())))
        paso("generate the rings", [str(RAIZ / "bench/generar_anillos.py"), str(L)], salida=datos)
        t_pares, _, cpu_pares = paso("anillos (binary, neighbours)",
                                [anillos, "-n", "6", "-s", "1", "-i", str(datos), "-o", str(base), "--matriz-npy",
                                 "--detalle-npy", "--vecinos", str(K), "--sin-lista", "--sin-detalle"], entorno=entorno)
        descripcion = json.loads(Path(str(base) + ".json").read_text())
        for clave, archivo in descripcion["files"].items():
            print("  %-9s %-22s %s" % (clave, archivo["path"], legible((carpeta / archivo["path"]).stat().st_size)))
        # anillos-plot at this scale reads the description and the matrix memory-mapped; an
        # anillos-plot without that route is left out.
        ayuda = subprocess.run([plot, "--help"], capture_output=True, text=True).stdout
        if ".json" in ayuda:
            paso("anillos-plot", [plot, str(base) + ".json", "-d", str(datos), "-g", str(carpeta / "grupos.csv"),
                                  "-o", str(carpeta / "escala.png")])
        else:
            print("anillos-plot: this version reads no BASE.json; step left out")
        print("load average during the run: %.1f (%d cores)" % (os.getloadavg()[1], os.cpu_count()))
        print("projection of the pair step (time grows as the pairs, L^2; memory as L):")
        for objetivo in (10**5, 10**6):
            f = (objetivo / L) ** 2
            print("  %8d rings: %14d pairs, %s on these threads, %.0f core-hours, matrix %s, detail %s, neighbours %s" % (
                objetivo, objetivo * (objetivo - 1) // 2, duracion(t_pares * f), cpu_pares * f / 3600,
                legible(4 * objetivo**2 / 2),
                legible(12 * objetivo**2 / 2), legible(8 * K * objetivo)))
    finally:
        if propia:
            shutil.rmtree(carpeta, ignore_errors=True)


def duracion(s):
    if s < 120:
        return "%.0f s" % s
    if s < 7200:
        return "%.0f min" % (s / 60)
    if s < 48 * 3600:
        return "%.1f h" % (s / 3600)
    return "%.1f days" % (s / 86400)


if __name__ == "__main__":
    main()
