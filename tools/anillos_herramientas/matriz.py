"""The condensed distance matrix (SciPy's pair order, i < j, i ascending then j) in bounded
memory: where a pair lies, a block of square rows, exact medoids, and the hierarchical
clustering while the matrix fits in memory."""

import numpy as np

# Memory the clustering of the whole matrix may take: the matrix in double precision, which
# fastcluster clusters in place (its other arrays are a few times L), and the float32 matrix
# itself (read into memory from the text list, or the pages of BASE.npy that the process
# maps as it reads them). Under 4 GB with the rest: about 23,000 rings.
LIMITE_MEMORIA = 3.3e9
FILAS_POR_BLOQUE = 256


def pares(L):
    return L * (L - 1) // 2


def lugar(L, i, j):
    """Index of pair (i, j), i < j, in the condensed matrix (arrays welcome)."""
    i = np.asarray(i, dtype=np.int64)
    j = np.asarray(j, dtype=np.int64)
    return L * i - i * (i + 1) // 2 + (j - i - 1)


def submatriz(d, L, filas, columnas):
    """The square block D[filas][:, columnas] (float32), read from the condensed d, which may
    be a memory map: only the values asked are read."""
    filas = np.asarray(filas, dtype=np.int64)[:, None]
    columnas = np.asarray(columnas, dtype=np.int64)[None, :]
    i, j = np.minimum(filas, columnas), np.maximum(filas, columnas)
    igual = i == j
    k = lugar(L, i, np.where(igual, i + 1, j))
    bloque = np.asarray(d[np.where(igual, 0, k).ravel()], dtype=np.float32).reshape(k.shape)
    bloque[igual] = 0.0
    return bloque


def hay_fastcluster():
    try:
        import fastcluster  # noqa: F401
    except ImportError:
        return False
    return True


def memoria_del_agrupamiento(L):
    """Bytes that the clustering of the whole matrix takes: the float32 matrix and its copy
    in double precision, which fastcluster clusters in place; SciPy clusters a second copy."""
    return (12 if hay_fastcluster() else 20) * pares(L)


def medoides(d, L, grupos):
    """Exact medoid of every cluster 1..G: the member with the least sum of distances to the
    other members (the lowest index on a tie), reading the matrix in blocks of square rows."""
    G = int(grupos.max())
    orden = np.argsort(grupos, kind="stable")
    limites = np.searchsorted(grupos[orden], np.arange(1, G + 1))
    sumas = np.empty(L, dtype=np.float64)
    for a in range(0, L, FILAS_POR_BLOQUE):
        filas = np.arange(a, min(a + FILAS_POR_BLOQUE, L))
        bloque = submatriz(d, L, filas, orden).astype(np.float64)
        por_grupo = np.add.reduceat(bloque, limites, axis=1)
        sumas[filas] = por_grupo[np.arange(len(filas)), grupos[filas] - 1]
    # the least sum in each cluster, the lowest index first
    clave = np.lexsort((np.arange(L), sumas, grupos))
    primero = np.searchsorted(grupos[clave], np.arange(1, G + 1))
    return clave[primero]


def agrupar(d, metodo, usar_fastcluster=True):
    """The linkage of the whole condensed matrix: fastcluster (in place on one copy in double
    precision) when it is installed, SciPy otherwise."""
    doble = np.array(d, dtype=np.float64)
    if usar_fastcluster:
        try:
            import fastcluster
        except ImportError:
            fastcluster = None
        if fastcluster is not None:
            return fastcluster.linkage(doble, method=metodo, preserve_input=False), "fastcluster"
    from scipy.cluster.hierarchy import linkage
    return linkage(doble, method=metodo), "scipy"
