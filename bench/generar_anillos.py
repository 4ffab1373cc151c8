#!/usr/bin/python3
"""Writes a deterministic data file of puckered rings (six-rings unless told) in varied cells.

Usage: generar_anillos.py COUNT [SEED [ATOMS]] > rings.txt

Each ring is a regular polygon of ATOMS atoms (6 by default) and bond length about 1.4 A
with random distortion and a puckering drawn from chair, boat, twist and envelope shapes,
placed in a random triclinic cell and written as fractional coordinates with five
decimals, one record to a line.
"""
import math
import random
import sys


def celda(r):
    a, b, c = (r.uniform(5.0, 20.0) for _ in range(3))
    alpha, beta, gamma = (r.uniform(75.0, 115.0) for _ in range(3))
    return a, b, c, alpha, beta, gamma


def ortogonalizacion(a, b, c, alpha, beta, gamma):
    ca, cb, cg = (math.cos(math.radians(x)) for x in (alpha, beta, gamma))
    sg = math.sin(math.radians(gamma))
    v = math.sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
    return [[a, b * cg, c * cb], [0.0, b * sg, c * (ca - cb * cg) / sg], [0.0, 0.0, c * v / sg]]


def inversa3(m):
    (a, b, c), (d, e, f), (g, h, i) = m
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
            [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
            [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


def anillo(r, n=6):
    forma = r.choice(["silla", "bote", "giro", "sobre", "plano"])
    amplitud = r.uniform(0.2, 0.7)
    # The circumradius of a polygon of bond 1.4 (the hexagon's is its bond).
    radio = 1.4 if n == 6 else 0.7 / math.sin(math.pi / n)
    atomos = []
    for i in range(n):
        t = 2 * math.pi / n * i
        rho = radio + r.uniform(-0.05, 0.05)
        if forma == "silla":
            z = amplitud * 0.4 * (-1) ** i
        elif forma == "bote":
            z = amplitud * 0.5 * math.cos(2 * t)
        elif forma == "giro":
            z = amplitud * 0.5 * math.sin(2 * t)
        elif forma == "sobre":
            z = amplitud * (0.6 if i == 0 else -0.12)
        else:
            z = 0.0
        atomos.append((rho * math.cos(t + r.uniform(-0.04, 0.04)), rho * math.sin(t + r.uniform(-0.04, 0.04)),
                       z + r.uniform(-0.02, 0.02)))
    # A random orientation, so the ring is not aligned with the cell.
    ang = [r.uniform(0, 2 * math.pi) for _ in range(3)]
    cx, sx, cy, sy, cz, sz = (f(x) for x in ang for f in (math.cos, math.sin))
    rot = [[cy * cz, -cy * sz, sy], [sx * sy * cz + cx * sz, -sx * sy * sz + cx * cz, -sx * cy],
           [-cx * sy * cz + sx * sz, cx * sy * sz + sx * cz, cx * cy]]
    return [tuple(sum(rot[f][k] * p[k] for k in range(3)) for f in range(3)) for p in atomos]


def main():
    cuantos = int(sys.argv[1])
    r = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 2026)
    n_atomos = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    salida = []
    for n in range(cuantos):
        c = celda(r)
        inv = inversa3(ortogonalizacion(*c))
        centro = [r.uniform(0.2, 0.8) for _ in range(3)]
        campos = ["anillo_%05d" % n] + ["%.5f" % x for x in c]
        for p in anillo(r, n_atomos):
            frac = [centro[f] + sum(inv[f][k] * p[k] for k in range(3)) for f in range(3)]
            campos += ["%.5f" % x for x in frac]
        salida.append(";".join(campos))
    sys.stdout.write("\n".join(salida) + "\n")


if __name__ == "__main__":
    main()
