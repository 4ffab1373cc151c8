#!/usr/bin/python3
"""From crystal structures to named clusters of ring conformations, in one Python session.

    PYTHONPATH=build/release/python python3 examples/agrupar_cif.py examples/cif/*.cif

1. CIF -> rings: tools/anillos-cif reads the CIF files with gemmi, completes each molecule with
   the crystal's symmetry, resolves disorder and writes every chordless ring of N C, N or O
   atoms as a record of the data file (the cell and the ring's fractional coordinates).
2. rings -> distances: anillos.read and anillos.normalize give the rings as the program
   normalises them, and anillos.pdist computes the condensed distance matrix on all cores,
   the same float32 bits as the program's, in units of the mean bond length.
3. distances -> clusters: SciPy's average linkage, cut at --cutoff.
4. clusters -> names: the Cremer-Pople puckering coordinates of every ring and the name of
   its conformation (chair, boat, envelope, ...), from the companion tools' own procedures.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

import numpy as np
import scipy.cluster.hierarchy as hierarchy
from scipy.spatial.distance import squareform

RAIZ = Path(__file__).resolve().parents[1]
try:
    import anillos
except ImportError:  # run from a source tree: the module as the build assembles it
    sys.path.insert(0, str(RAIZ / "build" / "release" / "python"))
    import anillos
sys.path.insert(0, str(RAIZ / "tools"))
from anillos_herramientas.plegamiento import conformacion, plegamiento  # noqa: E402


def anillos_de_cif(cifs, n, carpeta):
    """The rings of the CIF files as a data file of anillos, through anillos-cif (gemmi)."""
    datos = Path(carpeta) / "anillos.txt"
    subprocess.run([sys.executable, str(RAIZ / "tools" / "anillos-cif"), "--size", str(n), "--output", str(datos),
                    *map(str, cifs)], check=True)
    return datos


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cif", nargs="+", type=Path)
    parser.add_argument("--size", type=int, default=6, help="atoms per ring (default 6)")
    parser.add_argument("--cutoff", type=float, default=0.05,
                        help="cut of the dendrogram, in mean bond lengths (default 0.05)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as carpeta:
        data = anillos.read(anillos_de_cif(args.cif, args.size, carpeta), args.size)
    rings = anillos.normalize(data.cells, data.frac)
    L = len(data.names)
    if L < 2:
        sys.exit(f"{L} ring(s) of {args.size} atoms: nothing to cluster")

    # Every cyclic renumbering and both directions: the rings need not be numbered alike.
    d = anillos.pdist(rings, starts=range(1, args.size + 1))
    clusters = hierarchy.fcluster(hierarchy.linkage(d, "average"), args.cutoff, "distance")

    names = []
    for cell, frac in zip(data.cells, data.frac):
        Q, valores = plegamiento(cell.astype(float), frac.astype(float))
        names.append((conformacion(args.size, Q, valores), Q, valores.get("theta"), valores.get("phi2")))

    D = squareform(d)
    print(f"{L} rings, {len(d)} pairs, {clusters.max()} clusters at {args.cutoff} mean bond lengths\n")
    for c in sorted(set(clusters), key=lambda c: (-np.sum(clusters == c), c)):
        members = np.flatnonzero(clusters == c)
        medoid = members[np.argmin(D[np.ix_(members, members)].sum(axis=1))]
        composition = ", ".join(f"{k} {v}" for k, v in Counter(names[i][0] for i in members).most_common())
        rings_ = "ring" if len(members) == 1 else "rings"
        print(f"cluster {c}: {len(members)} {rings_} ({composition}); medoid {data.names[medoid]}")
        for i in members:
            nombre, Q, theta, phi = names[i]
            # The phase angles of a flat ring are noise.
            angulos = "" if theta is None or nombre == "plano" else f"  theta {theta:6.1f}  phi {phi:6.1f}"
            print(f"    {data.names[i]:<44} {nombre:<13} Q {Q:.3f} A{angulos}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
