"""Shape distances of ring fragments, computed by the anillos program's own core.

Every ring is a block of N atoms in ring order. Before it is compared it is *normalised*:
its fractional coordinates become Cartesian ones, it is moved to its geometric centre,
expressed in its own mean-plane frame (two axes in the Cremer-Pople mean plane, the third
along its normal) and divided by its mean bond length. The distance of two normalised
rings is the least mean distance between corresponding atoms over every superposition of
the second ring on the first, in units of the mean bond length. A superposition is a
*condition* and an angle:

s
    the start position: the atom of the second ring (counted from 1) that answers to
    atom 1 of the first; the candidates are given as ``starts``;
v
    1 when the second ring is numbered in the opposite direction, else 0;
a
    1 when it is mirrored through its mean plane, else 0;
b
    1 when it is turned over (a half turn about an in-plane axis), else 0;
gamma
    the rotation about the ring normal, in radians, found by Brent's minimiser on
    [-0.0001, 6.2833].

Every number is a ``float32`` with the same bits as the program's: the same reader, the
same normalisation chain and the same pair engine run here, on all cores, without the
GIL. Arrays of another dtype or shape are refused, never converted behind your back.

Functions: :func:`read`, :func:`normalize`, :func:`distance`, :func:`pdist`,
:func:`neighbors`, :func:`neighbors_from_matrix`, :func:`load`.
"""

import json
import operator
import os
import warnings
from typing import NamedTuple

import numpy as np

from . import _nucleo

__version__ = _nucleo.version
__all__ = ["read", "normalize", "distance", "pdist", "neighbors", "neighbors_from_matrix", "load",
           "Data", "Superposition", "Run", "DETAIL_DTYPE", "NEIGHBORS_DTYPE"]

#: One pair of the detail: the distance, the condition (s counted from 1) and gamma in radians,
#: as the program's binary detail report stores it (12 bytes, no padding).
DETAIL_DTYPE = np.dtype([("distance", "<f4"), ("s", "u1"), ("v", "u1"), ("a", "u1"), ("b", "u1"),
                         ("gamma", "<f4")])
#: One neighbour: the ring's index (from 0) and its distance, as the neighbour file stores it.
NEIGHBORS_DTYPE = np.dtype([("index", "<i4"), ("distance", "<f4")])

_MIN_ATOMS = 3
# The module's own messages, written once with their accents, in the locale's character set as
# the program writes its own (plain ASCII where the locale is not UTF-8).
_local = _nucleo.local


class Data(NamedTuple):
    """The records of a data file: ``names`` (list of str), ``cells`` (L, 6) float32 (a, b, c
    in the file's length unit, alpha, beta, gamma in degrees) and ``frac`` (L, N, 3) float32
    (fractional coordinates, atoms in ring order)."""
    names: list
    cells: np.ndarray
    frac: np.ndarray


class Superposition(NamedTuple):
    """The best superposition of a pair: ``distance`` (float32, in mean bond lengths) and the
    condition ``s`` (from 1), ``v``, ``a``, ``b`` (0 or 1) and ``gamma`` (float32, radians) that
    give it, as the detail report prints them."""
    distance: np.float32
    s: int
    v: int
    a: int
    b: int
    gamma: np.float32


# ---- argument checks: a clear message, never a conversion that would change a value

def _float32(x, name, shape):
    """`x` as a C-contiguous float32 array of `shape` (None: any size on that axis)."""
    if not isinstance(x, np.ndarray):
        raise TypeError(_local(f"{name} debe ser un array de NumPy de tipo float32, no {type(x).__name__} "
                               f"(use np.asarray({name}, dtype=np.float32))"))
    if x.dtype.kind != "f" or x.dtype.itemsize != 4:
        raise TypeError(_local(f"{name} debe ser de tipo float32, no {x.dtype} (convertir a float32 cambiaría "
                               f"los valores: use np.asarray({name}, dtype=np.float32) si es lo que quiere)"))
    esperada = "(" + ", ".join("*" if n is None else str(n) for n in shape) + ("," if len(shape) == 1 else "") + ")"
    if x.ndim != len(shape) or any(n is not None and m != n for m, n in zip(x.shape, shape)):
        raise ValueError(_local(f"{name} debe tener la forma {esperada}, no {x.shape}"))
    return np.ascontiguousarray(x, dtype=np.float32)


def _rings(rings, name="rings"):
    r = _float32(rings, name, (None, None, 3))
    if r.shape[1] < _MIN_ATOMS:
        raise ValueError(_local(f"{name}: un anillo tiene {_MIN_ATOMS} átomos o más, no {r.shape[1]}"))
    if not np.isfinite(r).all():
        raise ValueError(_local(f"{name} contiene valores no finitos (NaN o infinito)"))
    return r


def _starts(starts, n):
    try:
        s = [operator.index(v) for v in starts]
    except TypeError:
        raise TypeError(_local(f"starts debe ser una secuencia de enteros entre 1 y {n}, como (1,) o "
                               f"range(1, {n + 1})")) from None
    if not s:
        raise ValueError(_local("starts debe tener al menos una posición inicial"))
    for v in s:
        if not 1 <= v <= n:
            raise ValueError(_local(f"la posición inicial {v} no está entre 1 y {n}, el número de átomos"))
    return s


# OpenMP's threads do not survive fork(): a child forked after they have run would wait for
# them forever. There every call runs on the calling thread alone, and says so once.
_threads_started = False        # this process has run OpenMP's threads
_forked_after_threads = False   # it is a child forked after its parent (or itself) ran them
_fork_warned = False


def _after_fork_in_child():
    global _forked_after_threads
    _forked_after_threads = _forked_after_threads or _threads_started


os.register_at_fork(after_in_child=_after_fork_in_child)


def _threads(threads):
    global _threads_started, _fork_warned
    if threads is not None:
        threads = operator.index(threads)
        if threads < 1:
            raise ValueError(_local(f"threads debe ser 1 o más, no {threads}"))
    if _forked_after_threads:
        if threads != 1 and not _fork_warned:
            _fork_warned = True
            warnings.warn(_local("proceso creado con fork después de usar hilos: OpenMP no puede volver a crearlos "
                                 "aquí y el cálculo usa un solo hilo (multiprocessing con 'spawn' o 'forkserver' "
                                 "los conserva)"), RuntimeWarning, stacklevel=3)
        return 1
    if threads != 1:
        _threads_started = True
    return threads


def _k(k):
    k = operator.index(k)
    if k < 1:
        raise ValueError(_local(f"k debe ser 1 o más, no {k}"))
    return k


def _warn(messages):
    if messages:
        warnings.warn(f"Too many iterations in brent ({messages} veces)", RuntimeWarning, stacklevel=3)


# ---- the program's procedures

def read(path, n, max=None):
    """Read a data file of anillos: ``name;a;b;c;alpha;beta;gamma;x1;y1;z1;...;zN`` per record.

    Parameters
    ----------
    path : str or os.PathLike
        The data file.
    n : int
        Atoms per ring, N (3 or more), the same for every record.
    max : int, optional
        Room for this many rings; a file with more is refused. By default, room for every
        ring the file can hold.

    Returns
    -------
    Data
        ``names`` (list of str, UTF-8 or else Latin-1), ``cells`` (L, 6) float32 and
        ``frac`` (L, N, 3) float32, the numbers as the program reads them (correctly
        rounded to single precision). ``normalize(data.cells, data.frac)`` gives the rings
        that the program compares.

    Raises
    ------
    OSError
        The file cannot be opened (FileNotFoundError, PermissionError, IsADirectoryError).
    ValueError
        The file breaks the format or the limits: the program's message, which names the
        record, the line and the ring.
    """
    path = os.fspath(path)
    if isinstance(path, bytes):
        path = os.fsdecode(path)
    if "\0" in path:
        raise ValueError(_local("la ruta del archivo de datos contiene un byte nulo"))
    n = operator.index(n)
    if n < _MIN_ATOMS:
        raise ValueError(_local(f"n: un anillo tiene {_MIN_ATOMS} átomos o más, no {n}"))
    if max is not None:
        max = operator.index(max)
        if max < 1:
            raise ValueError(_local(f"max debe ser 1 o más, no {max}"))
    names, cells, frac = _nucleo.read(path, n, max)
    return Data(names, cells, frac)


def normalize(cell, frac):
    """Normalise rings as the program does, bit for bit.

    Parameters
    ----------
    cell : (6,) or (L, 6) float32 array
        a, b, c (any length unit) and alpha, beta, gamma (degrees).
    frac : (N, 3) or (L, N, 3) float32 array
        Fractional coordinates of the N ring atoms, in ring order.

    Returns
    -------
    (N, 3) or (L, N, 3) float32 array
        Centred, in the ring's mean-plane frame (z along the normal), in units of the
        mean bond length.

    Raises
    ------
    ValueError
        A cell that cannot exist or a ring that cannot be normalised in single precision,
        with the program's message (and the ring's number, for a stack).
    """
    one = isinstance(frac, np.ndarray) and frac.ndim == 2
    if one:
        c = _float32(cell, "cell", (6,))[None]
        f = _float32(frac, "frac", (None, 3))[None]
    else:
        f = _float32(frac, "frac", (None, None, 3))
        c = _float32(cell, "cell", (f.shape[0], 6))
    if f.shape[1] < _MIN_ATOMS:
        raise ValueError(_local(f"frac: un anillo tiene {_MIN_ATOMS} átomos o más, no {f.shape[1]}"))
    out = np.empty(f.shape, np.float32)
    reason, k = _nucleo.normalize(c, f, out)
    if reason:
        raise ValueError(_local(reason) if one else _local(f"anillo {k}: ") + _local(reason))
    return out[0] if one else out


def distance(a, b, starts=(1,)):
    """The distance of two normalised rings and the superposition that gives it.

    Parameters
    ----------
    a, b : (N, 3) float32 arrays
        Rings as :func:`normalize` gives them.
    starts : sequence of int
        The candidate start positions s, from 1 to N, tried in this order. ``(1,)``
        assumes the rings are numbered alike; ``range(1, N + 1)`` tries every cyclic
        renumbering. Each is tried in both directions, with and without mirror image and
        turn-over: 8 angle searches per start position.

    Returns
    -------
    Superposition
        ``(distance, s, v, a, b, gamma)``: the least mean atom distance in units of the
        mean bond length, and the condition and angle (radians) that give it, as the
        program's detail report gives them (the first of equal ones, in the order tried).
    """
    a = _float32(a, "a", (None, 3))
    b = _float32(b, "b", (a.shape[0], 3))
    if a.shape[0] < _MIN_ATOMS:
        raise ValueError(_local(f"a: un anillo tiene {_MIN_ATOMS} átomos o más, no {a.shape[0]}"))
    for x, name in ((a, "a"), (b, "b")):
        if not np.isfinite(x).all():
            raise ValueError(_local(f"{name} contiene valores no finitos (NaN o infinito)"))
    d, s, v, ma, mb, gamma, messages = _nucleo.distance(a, b, _starts(starts, a.shape[0]))
    _warn(messages)
    return Superposition(np.float32(d), s, v, ma, mb, np.float32(gamma))


def pdist(rings, starts=(1,), threads=None, *, out=None, detail=False):
    """Pairwise distances of normalised rings, as a condensed matrix.

    Computed on the program's pair engine, on `threads` threads, without the GIL;
    Ctrl+C stops it with KeyboardInterrupt. The result has the bits of the program's
    binary matrix and prints, with "%.5f", its distance list line for line.

    Parameters
    ----------
    rings : (L, N, 3) float32 array
        Rings as :func:`normalize` gives them.
    starts : sequence of int
        The candidate start positions s, from 1 to N (see :func:`distance`).
    threads : int, optional
        Threads to run on (by default OMP_NUM_THREADS, or every core). In a process forked
        after threads have run (multiprocessing's default "fork"), OpenMP cannot start them
        again: the call runs on one thread and warns once.
    out : (L*(L-1)/2,) array, optional
        Where to write the result (float32, or DETAIL_DTYPE with ``detail=True``): a
        ``numpy.lib.format.open_memmap`` file for a matrix larger than memory, say.
    detail : bool
        Return the superposition of every pair as well, as a DETAIL_DTYPE array (the
        program's binary detail report): ``distance`` and ``gamma`` float32, ``s``, ``v``,
        ``a``, ``b`` uint8.

    Returns
    -------
    (L*(L-1)/2,) float32 or DETAIL_DTYPE array
        Pair (i, j), i < j, at ``k = L*i - i*(i+1)//2 + (j - i - 1)``: SciPy's condensed
        order, so ``scipy.spatial.distance.squareform`` and
        ``scipy.cluster.hierarchy.linkage`` take it as it is. Distances are in units of the
        mean bond length.
    """
    r = _rings(rings)
    L = r.shape[0]
    s = _starts(starts, r.shape[1])
    P = L * (L - 1) // 2
    dtype = DETAIL_DTYPE if detail else np.dtype(np.float32)
    if out is None:
        out = np.empty(P, dtype)
    elif not isinstance(out, np.ndarray) or out.dtype != dtype or out.shape != (P,) or \
            not out.flags.c_contiguous or not out.flags.writeable:
        raise ValueError(_local(f"out debe ser un array escribible y contiguo de tipo {dtype} y forma ({P},)"))
    messages = _nucleo.pairs(r, s, _threads(threads), None if detail else out, out if detail else None, 0, None, None)
    _warn(messages)
    return out


def neighbors(rings, k, starts=(1,), threads=None):
    """The k nearest rings of every ring, computed from the rings in L x k memory.

    Every pair is computed on the program's pair engine (as :func:`pdist`), but only the
    k nearest of each ring are kept, so that 10^5 rings need no 20 GB matrix.

    Parameters
    ----------
    rings : (L, N, 3) float32 array
        Rings as :func:`normalize` gives them.
    k : int
        Neighbours per ring.
    starts, threads
        As for :func:`pdist`.

    Returns
    -------
    (L, k) NEIGHBORS_DTYPE array
        Row i: the k rings j != i nearest to ring i, ascending distance, ties by lower
        index (``index`` int32, ``distance`` float32 in mean bond lengths); where L - 1 < k
        the row ends in index -1, distance NaN. The program's neighbour file holds the same.
    """
    r = _rings(rings)
    k = _k(k)
    index, dist = np.empty((r.shape[0], k), np.int32), np.empty((r.shape[0], k), np.float32)
    messages = _nucleo.pairs(r, _starts(starts, r.shape[1]), _threads(threads), None, None, k, index, dist)
    _warn(messages)
    return _neighbors_array(index, dist)


def _neighbors_array(index, dist):
    out = np.empty(index.shape, NEIGHBORS_DTYPE)
    out["index"], out["distance"] = index, dist
    return out


def _rings_of_condensed(P):
    L = int(round((1 + (1 + 8 * P) ** 0.5) / 2))
    if L * (L - 1) // 2 != P:
        raise ValueError(_local(f"una matriz condensada tiene L(L-1)/2 elementos; {P} no es de esa forma"))
    return L


def neighbors_from_matrix(d, k):
    """The k nearest rings of every ring from a condensed matrix (:func:`pdist`, or a run's
    memory-mapped ``BASE.npy``), in one pass over it and L x k memory.

    Returns an (L, k) NEIGHBORS_DTYPE array, as :func:`neighbors`.
    """
    d = _float32(d, "d", (None,))
    L = _rings_of_condensed(d.shape[0])
    k = _k(k)
    index, dist = np.empty((L, k), np.int32), np.empty((L, k), np.float32)
    _nucleo.neighbors_from_matrix(d, L, k, index, dist)
    return _neighbors_array(index, dist)


# ---- a run's files

class Run:
    """The files of one run of the program, described by its ``BASE.json``.

    Attributes
    ----------
    meta : dict
        The JSON description as it is.
    names : list of str
        The rings, in the order of the data file (index i of every array).
    n_atoms : int
    starts : list of int
    n_rings, n_pairs : int
    matrix : (n_pairs,) float32 array or None
        The condensed matrix, memory-mapped (read only) from BASE.npy; from the text list
        when only that was written (then rounded to its five decimals).
    detail : (n_pairs,) DETAIL_DTYPE array or None
        The detail of every pair, memory-mapped from BASE_detalle.npy.
    neighbors : (n_rings, K) NEIGHBORS_DTYPE array or None
        The K nearest of every ring, memory-mapped from BASE_vecinos.npy.
    """

    def __init__(self, meta, folder):
        self.meta = meta
        self.names = list(meta["names"])
        self.n_atoms = int(meta["n_atoms"])
        self.starts = list(meta["starts"])
        self.n_rings = int(meta["n_rings"])
        self.n_pairs = int(meta["n_pairs"])
        files = meta.get("files", {})
        P, L = self.n_pairs, self.n_rings
        self.matrix = self._npy(folder, files, "matrix", np.dtype("<f4"), (P,))
        self.detail = self._npy(folder, files, "detail", DETAIL_DTYPE, (P,))
        k = files.get("neighbors", {}).get("k")
        self.neighbors = self._npy(folder, files, "neighbors", NEIGHBORS_DTYPE, (L, k))
        if self.matrix is None and "list" in files:
            path = os.path.join(folder, files["list"]["path"])
            self.matrix = np.loadtxt(path, dtype=np.float32, ndmin=1)
            if self.matrix.shape != (P,):
                raise ValueError(f"{path}: " + _local(f"{self.matrix.shape[0]} distancias; el JSON dice {P}"))

    @staticmethod
    def _npy(folder, files, key, dtype, shape):
        if key not in files:
            return None
        path = os.path.join(folder, files[key]["path"])
        a = np.load(path, mmap_mode="r", allow_pickle=False)
        if a.dtype != dtype or a.shape != tuple(shape):
            raise ValueError(f"{path}: " + _local(f"tipo {a.dtype} y forma {a.shape}; se esperaba {dtype} y forma {tuple(shape)}"))
        return a

    def index(self, i, j):
        """Position of pair (i, j), i != j, in the condensed arrays."""
        i, j = (i, j) if i < j else (j, i)
        if not 0 <= i < j < self.n_rings:
            raise IndexError(_local(f"no hay par ({i}, {j}) entre {self.n_rings} anillos"))
        return self.n_rings * i - i * (i + 1) // 2 + (j - i - 1)

    def __repr__(self):
        have = [k for k in ("matrix", "detail", "neighbors") if getattr(self, k) is not None]
        return _local(f"<anillos.Run: {self.n_rings} anillos de {self.n_atoms} átomos, {self.n_pairs} pares; "
                      f"{', '.join(have)}>")


def load(base):
    """Open the files of a run: ``load("resultado")`` or ``load("resultado.json")``.

    The binary matrix, detail and neighbours are memory-mapped, so a 20 GB matrix opens at
    once and costs memory only where it is read. Returns a :class:`Run`.
    """
    base = os.fspath(base)
    path = base if base.endswith(".json") else base + ".json"
    with open(path, encoding="utf-8") as f:
        meta = json.load(f)
    if meta.get("program") != "anillos":
        raise ValueError(f"{path}: " + _local("no describe resultados de anillos"))
    return Run(meta, os.path.dirname(os.path.abspath(path)))
