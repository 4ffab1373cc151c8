"""Flat clusters of rings: the cut of the tree, the medoids, and the names of the clusters."""

import string

import numpy as np

# The default cut-off, in the unit of the distances (the mean ring bond length): two rings
# of one conformation lie within a few hundredths of each other, rings of two conformations
# a tenth and more apart (the bundled example separates its eight conformations at 0.05).
CORTE_POR_DEFECTO = 0.05
REGLA_DEL_CORTE = "por defecto: 0.05 longitudes medias de enlace"


def numerar_por_hojas(brutos, hojas):
    """Cluster numbers from 1 in the order in which the leaves come."""
    numero = {}
    for hoja in hojas:
        numero.setdefault(int(brutos[hoja]), len(numero) + 1)
    return np.array([numero[int(b)] for b in brutos])


def medoide(D, miembros):
    """The member with the least sum of distances to the others (the first one on a tie)."""
    miembros = np.asarray(miembros)
    sumas = D[np.ix_(miembros, miembros)].sum(axis=1, dtype=np.float64)
    return int(miembros[int(np.argmin(sumas))])


def composicion(formas, orden=()):
    """The conformations of a cluster's members, most frequent first: [(name, count)]."""
    cuenta = {}
    for forma in formas:
        cuenta[forma] = cuenta.get(forma, 0) + 1
    rango = {f: k for k, f in enumerate(orden)}
    return sorted(cuenta.items(), key=lambda fc: (-fc[1], rango.get(fc[0], len(rango)), fc[0]))


def nombre_por_composicion(partes, maximo=3):
    """'silla' for a cluster of chairs alone; '4 silla + 2 sobre + 1 semisilla' for a mixed one."""
    if len(partes) == 1:
        return partes[0][0]
    texto = " + ".join("%d %s" % (n, f) for f, n in partes[:maximo])
    resto = sum(n for _, n in partes[maximo:])
    return texto + (" + %d más" % resto if resto else "")


def distinguir(nombres):
    """Two clusters of one name are told apart by a letter: 'silla A', 'silla B'."""
    veces = {}
    for nombre in nombres:
        veces[nombre] = veces.get(nombre, 0) + 1
    visto = {}
    salida = []
    for nombre in nombres:
        if veces[nombre] > 1:
            k = visto.get(nombre, 0)
            visto[nombre] = k + 1
            letra = string.ascii_uppercase[k % 26] * (1 + k // 26)
            nombre = "%s %s" % (nombre, letra)
        salida.append(nombre)
    return salida


def nombrar_grupos(grupos, formas, orden=()):
    """For every cluster 1..G: its name by composition (None without conformations) and its
    composition."""
    G = int(grupos.max())
    if formas is None:
        return [None] * G, [None] * G
    miembros = [[] for _ in range(G)]
    for k, g in enumerate(grupos):
        miembros[g - 1].append(formas[k])
    partes = [composicion(m, orden) for m in miembros]
    return distinguir([nombre_por_composicion(p) for p in partes]), partes
