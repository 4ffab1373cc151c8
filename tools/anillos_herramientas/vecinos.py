"""Clusters from every ring's K nearest rings, for sets whose matrix does not fit in memory.

At a cut-off t the single-linkage clusters are the connected components of the graph whose
edges are the pairs at distance <= t. The neighbour lists hold every such edge of ring i
when its K-th neighbour lies above t (or when its list holds all L - 1 other rings); while
that is so for every ring the components are exactly the clusters of the whole matrix."""

import numpy as np
from scipy.sparse import coo_matrix
from scipy.sparse.csgraph import connected_components


def exactitud(indices, distancias, corte):
    """(rings whose K-th neighbour lies at or below the cut, the highest cut that is exact:
    just below the least K-th neighbour distance of the full lists; inf when all lists are
    complete)."""
    K = indices.shape[1]
    llenas = indices[:, K - 1] >= 0
    kesima = distancias[:, K - 1][llenas].astype(np.float64)
    if len(kesima) == 0:
        return 0, np.inf
    return int(np.sum(kesima <= corte)), float(kesima.min())


def agrupar(indices, distancias, corte):
    """Clusters numbered from 1, the largest first (then by their lowest ring)."""
    L, K = indices.shape
    validos = (indices >= 0) & (distancias <= corte)
    filas = np.broadcast_to(np.arange(L, dtype=np.int64)[:, None], (L, K))[validos]
    columnas = indices[validos].astype(np.int64)
    grafo = coo_matrix((np.ones(len(filas), dtype=np.int8), (filas, columnas)), shape=(L, L))
    _, componente = connected_components(grafo.tocsr(), directed=True, connection="weak")
    tamanos = np.bincount(componente)
    primero = np.full(len(tamanos), L, dtype=np.int64)
    np.minimum.at(primero, componente, np.arange(L))
    orden = np.lexsort((primero, -tamanos))
    numero = np.empty(len(tamanos), dtype=np.int64)
    numero[orden] = np.arange(1, len(tamanos) + 1)
    return numero[componente]


def medoides(indices, distancias, grupos):
    """A centre of every cluster from the neighbour lists alone: the member with the most
    listed neighbours in its own cluster, then the least mean distance to them, then the
    lowest index. (The exact medoid needs every distance within the cluster.)"""
    L = len(grupos)
    G = int(grupos.max())
    validos = indices >= 0
    mismo = validos & (grupos[np.where(validos, indices, 0)] == grupos[:, None])
    cuenta = mismo.sum(axis=1)
    suma = np.where(mismo, distancias, 0).sum(axis=1, dtype=np.float64)
    media = np.where(cuenta > 0, suma / np.maximum(cuenta, 1), np.inf)
    clave = np.lexsort((np.arange(L), media, -cuenta, grupos))
    primero = np.searchsorted(grupos[clave], np.arange(1, G + 1))
    return clave[primero]
