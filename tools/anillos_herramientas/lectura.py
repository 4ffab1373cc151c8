"""The results of anillos as anillos-plot reads them: the distance list, the detail report
(the ring names) and the data file of the run."""

import math
import re

import numpy as np

# One entry of the detail report: "i j:" names ";\t" "d: ..., s=.., v=.., a=.., b=.., gamma=..",
# then an empty line. Names never hold a ';', so everything up to ";\td: " is the two names.
ENTRADA = re.compile(r"(\d+) (\d+):([^;]*);\td: (\S+), s=(-?\d+), v=(-?\d+), a=(-?\d+), "
                     r"b=(-?\d+), gamma=(\S+)\n\n")

ENTRADA_DATOS = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


class Error(Exception):
    """An input that cannot be used; the message says why."""


def leer_distancias(ruta):
    """Values of the distance list and the ring count L, with L(L-1)/2 lines."""
    textos = []
    with open(ruta, encoding="latin-1") as archivo:
        for numero, linea in enumerate(archivo, 1):
            linea = linea.strip()
            if not linea:
                continue
            try:
                valor = float(linea)
            except ValueError:
                raise Error("%s, línea %d: no es una distancia: %r" % (ruta, numero, linea))
            if not math.isfinite(valor) or valor < 0:
                raise Error("%s, línea %d: distancia no válida: %r" % (ruta, numero, linea))
            textos.append(linea)
    m = len(textos)
    L = (1 + math.isqrt(1 + 8 * m)) // 2
    if m == 0 or L * (L - 1) // 2 != m:
        raise Error("%s: %s; hace falta un número triangular L(L-1)/2 con L >= 2 anillos"
                    % (ruta, "1 línea" if m == 1 else "%d líneas" % m))
    return textos, L


def pares(L):
    return [(i, j) for i in range(L) for j in range(i + 1, L)]


def leer_informe(ruta, textos, L, avisos):
    """The ring names, taken from the report and checked against the distance list.

    An entry gives the two names joined by one blank, and names may contain blanks. The
    entries (0, j) all begin with name 0 and a blank, so each blank of entry (0, 1) is tried
    as the split; the split that explains every entry gives the names."""
    with open(ruta, encoding="latin-1") as archivo:
        texto = archivo.read()
    entradas = []
    pos = 0
    for i, j in pares(L):
        encontrada = ENTRADA.match(texto, pos)
        if encontrada is None:
            raise Error("%s: entrada %d (par %d %d) ilegible o ausente; el informe no "
                        "corresponde a la lista de distancias" % (ruta, len(entradas) + 1, i, j))
        if (int(encontrada.group(1)), int(encontrada.group(2))) != (i, j):
            raise Error("%s: se esperaba el par %d %d y aparece %s %s" % (
                ruta, i, j, encontrada.group(1), encontrada.group(2)))
        if encontrada.group(4) != textos[len(entradas)]:
            raise Error("%s: el par %d %d tiene d: %s y la lista de distancias %s" % (
                ruta, i, j, encontrada.group(4), textos[len(entradas)]))
        entradas.append(encontrada.group(3))
        pos = encontrada.end()
    if texto[pos:].strip():
        raise Error("%s: hay más entradas que líneas en la lista de distancias" % ruta)

    par = {ij: e for ij, e in zip(pares(L), entradas)}
    primera = par[(0, 1)]
    soluciones = []
    for corte in [k for k, c in enumerate(primera) if c == " "]:
        nombre0 = primera[:corte]
        nombres = [nombre0]
        for j in range(1, L):
            entrada = par[(0, j)]
            if not entrada.startswith(nombre0 + " "):
                break
            nombres.append(entrada[len(nombre0) + 1:])
        else:
            if all(par[(i, j)] == nombres[i] + " " + nombres[j] for i, j in pares(L)):
                soluciones.append(nombres)
    if not soluciones:
        raise Error("%s: los nombres de los pares no concuerdan entre sí" % ruta)
    if len(soluciones) > 1:
        avisos.append("nombres ambiguos en %s (contienen blancos); se toma el primer anillo "
                      "como %r" % (ruta, soluciones[0][0]))
    return soluciones[0]


def leer_datos(ruta, nombres):
    """Cell and fractional coordinates of every ring of the data file, in file order; the
    names must be those of the report. The ring size comes from the first record: its line
    holds the cell and the 3N coordinates."""
    with open(ruta, encoding="latin-1") as archivo:
        lineas = archivo.read().split("\n")
    anillos, n, k = [], None, 0
    while k < len(lineas):
        if not lineas[k].strip():
            k += 1
            continue
        numero = k + 1
        nombre, separador, resto = lineas[k].partition(";")
        if not separador:
            raise Error("%s, línea %d: falta el ';' tras el nombre" % (ruta, numero))
        valores = [float(v) for v in ENTRADA_DATOS.findall(resto)]
        if n is None:
            if len(valores) < 15 or (len(valores) - 6) % 3:
                raise Error("%s, línea %d: la primera línea debe tener la celda y las 3N "
                            "coordenadas del anillo" % (ruta, numero))
            n = (len(valores) - 6) // 3
        # a record may go on on the next lines (the program allows a line break after gamma)
        while len(valores) < 6 + 3 * n and k + 1 < len(lineas):
            k += 1
            valores += [float(v) for v in ENTRADA_DATOS.findall(lineas[k])]
        if len(valores) != 6 + 3 * n:
            raise Error("%s, línea %d: el anillo %s no tiene 6 + 3 × %d números"
                        % (ruta, numero, nombre, n))
        anillos.append((nombre, valores[:6], np.array(valores[6:]).reshape(n, 3)))
        k += 1
    if [a[0] for a in anillos] != list(nombres):
        raise Error("%s: sus %d anillos no son los %d del informe, en el mismo orden"
                    % (ruta, len(anillos), len(nombres)))
    return [(celda, x) for _, celda, x in anillos]


