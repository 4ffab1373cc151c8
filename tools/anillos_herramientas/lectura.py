"""The results of anillos as anillos-plot reads them: the distance list, the detail report
(the ring names) and the data file of the run."""

import codecs
import json
import math
import os
import re

import numpy as np

# One entry of the detail report: "i j:" names ";\t" "d: ..., s=.., v=.., a=.., b=.., gamma=..",
# then an empty line. Names never hold a ';', so everything up to ";\td: " is the two names.
ENTRADA = re.compile(r"(\d+) (\d+):([^;]*);\td: (\S+), s=(-?\d+), v=(-?\d+), a=(-?\d+), "
                     r"b=(-?\d+), gamma=(\S+)\n\n")



def _latin1(error):
    """A byte that is not part of a UTF-8 sequence is a Latin-1 letter."""
    return error.object[error.start:error.end].decode("latin-1"), error.end


# Names are bytes: read as UTF-8 where they are valid UTF-8 and as Latin-1 elsewhere, the
# rule by which anillos writes them into BASE.json, so that both give the same names.
LATIN1 = "anillos-latin1"
codecs.register_error(LATIN1, _latin1)

ENTRADA_DATOS = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


class Error(Exception):
    """An input that cannot be used; the message says why."""


def lineas_con_valor(archivo):
    """(line number, text) of the lines that are not blank."""
    for numero, linea in enumerate(archivo, 1):
        linea = linea.strip()
        if linea:
            yield numero, linea


def contar_anillos(ruta):
    """The ring count L of a distance list of L(L-1)/2 lines, each a distance."""
    m = 0
    with open(ruta, encoding="utf-8", errors=LATIN1) as archivo:
        for numero, linea in lineas_con_valor(archivo):
            try:
                valor = float(linea)
            except ValueError:
                raise Error("%s, línea %d: no es una distancia: %r" % (ruta, numero, linea))
            if not math.isfinite(valor) or valor < 0:
                raise Error("%s, línea %d: distancia no válida: %r" % (ruta, numero, linea))
            m += 1
    L = (1 + math.isqrt(1 + 8 * m)) // 2
    if m == 0 or L * (L - 1) // 2 != m:
        raise Error("%s: %s; hace falta un número triangular L(L-1)/2 con L >= 2 anillos"
                    % (ruta, "1 línea" if m == 1 else "%d líneas" % m))
    return L


def entradas_del_informe(ruta, L):
    """The entries of the detail report in pair order: (i, j, the two names, the distance's
    text), read as the file streams; each entry is checked for its pair and its form."""
    with open(ruta, encoding="utf-8", errors=LATIN1) as archivo:
        k = 0
        for i in range(L):
            for j in range(i + 1, L):
                linea = archivo.readline()
                encontrada = ENTRADA.fullmatch(linea + archivo.readline())
                if encontrada is None:
                    par = re.match(r"(\d+) (\d+):", linea)
                    if par and (int(par.group(1)), int(par.group(2))) != (i, j):
                        raise Error("%s: se esperaba el par %d %d y aparece %s %s" % (
                            ruta, i, j, par.group(1), par.group(2)))
                    raise Error("%s: entrada %d (par %d %d) ilegible o ausente; el informe no "
                                "corresponde a la lista de distancias" % (ruta, k + 1, i, j))
                if (int(encontrada.group(1)), int(encontrada.group(2))) != (i, j):
                    raise Error("%s: se esperaba el par %d %d y aparece %s %s" % (
                        ruta, i, j, encontrada.group(1), encontrada.group(2)))
                yield i, j, encontrada.group(3), encontrada.group(4)
                k += 1
        if archivo.read().strip():
            raise Error("%s: hay más entradas que líneas en la lista de distancias" % ruta)


class Nombres:
    """The ring names, found from the report's entries as they come.

    An entry gives the two names joined by one blank, and names may contain blanks. The
    entries (0, j) come first and all begin with name 0 and a blank, so each blank of entry
    (0, 1) is tried as the split; the splits that explain every later entry remain."""

    def __init__(self, ruta, L):
        self.ruta, self.L = ruta, L
        self.candidatos = None          # [names of rings 0 .. j] for each split still possible

    def entrada(self, i, j, nombres):
        if self.candidatos is None:
            self.candidatos = [[nombres[:k], nombres[k + 1:]]
                               for k, c in enumerate(nombres) if c == " "]
        elif i == 0:
            self.candidatos = [c + [nombres[len(c[0]) + 1:]] for c in self.candidatos
                               if nombres.startswith(c[0] + " ")]
        else:
            self.candidatos = [c for c in self.candidatos if nombres == c[i] + " " + c[j]]
        if not self.candidatos:
            raise Error("%s: los nombres de los pares no concuerdan entre sí" % self.ruta)

    def final(self, avisos):
        if len(self.candidatos) > 1:
            avisos.append("nombres ambiguos en %s (contienen blancos); se toma el primer "
                          "anillo como %r" % (self.ruta, self.candidatos[0][0]))
        return self.candidatos[0]


def leer_texto(lista, informe, avisos, L=None):
    """The distance list as float32 values in pair order and the ring names, from the list
    and the detail report of one run, both read as they stream: each distance must be the
    one that the report prints for its pair, character for character."""
    L = L or contar_anillos(lista)      # which also checks every value
    d = np.empty(L * (L - 1) // 2, dtype=np.float32)
    nombres = Nombres(informe, L)
    with open(lista, encoding="utf-8", errors=LATIN1) as archivo:
        valores = lineas_con_valor(archivo)
        for k, (i, j, pareja, texto_d) in enumerate(entradas_del_informe(informe, L)):
            _, linea = next(valores)
            valor = float(linea)                # checked by contar_anillos
            if texto_d != linea:
                raise Error("%s: el par %d %d tiene d: %s y la lista de distancias %s" % (
                    informe, i, j, texto_d, linea))
            d[k] = valor
            nombres.entrada(i, j, pareja)
    return d, nombres.final(avisos)


CONTRATO_MATRIZ = np.dtype("<f4")
CONTRATO_VECINOS = np.dtype([("index", "<i4"), ("distance", "<f4")])


def leer_json(ruta):
    """The description of a run's binary results: the names, N, and the files with their
    paths made absolute (relative to the JSON's own folder)."""
    try:
        with open(ruta, encoding="utf-8") as archivo:
            datos = json.load(archivo)
    except json.JSONDecodeError as fallo:
        raise Error("%s: no es un JSON legible (%s)" % (ruta, fallo))
    if not isinstance(datos, dict) or not isinstance(datos.get("names"), list) or \
            not isinstance(datos.get("n_rings"), int) or len(datos["names"]) != datos["n_rings"]:
        raise Error("%s: faltan los nombres de los anillos (names, n_rings)" % ruta)
    if datos["n_rings"] < 2:
        raise Error("%s: hacen falta al menos 2 anillos" % ruta)
    carpeta = os.path.dirname(os.path.abspath(ruta))
    archivos = {}
    for clave, descripcion in (datos.get("files") or {}).items():
        if isinstance(descripcion, dict) and isinstance(descripcion.get("path"), str):
            archivos[clave] = os.path.join(carpeta, descripcion["path"])
    datos["rutas"] = archivos
    return datos


def abrir_matriz(ruta, L):
    """The condensed matrix BASE.npy, memory-mapped: nothing is read until it is used."""
    matriz = np.load(ruta, mmap_mode="r")
    P = L * (L - 1) // 2
    if matriz.dtype != CONTRATO_MATRIZ or matriz.shape != (P,):
        raise Error("%s: se esperaba una matriz %s de forma (%d,), y tiene %s %s"
                    % (ruta, CONTRATO_MATRIZ.str, P, matriz.dtype.str, matriz.shape))
    return matriz


def abrir_vecinos(ruta, L):
    """The neighbour lists BASE_vecinos.npy, memory-mapped: (indices, distances), L x K."""
    vecinos = np.load(ruta, mmap_mode="r")
    if vecinos.dtype != CONTRATO_VECINOS or vecinos.ndim != 2 or vecinos.shape[0] != L \
            or vecinos.shape[1] < 1:
        raise Error("%s: se esperaban los vecinos (index <i4, distance <f4) de %d anillos, y "
                    "tiene %s %s" % (ruta, L, vecinos.dtype, vecinos.shape))
    return vecinos["index"], vecinos["distance"]


def leer_datos(ruta, nombres):
    """Cell and fractional coordinates of every ring of the data file, in file order; the
    names must be those of the report. The ring size comes from the first record: its line
    holds the cell and the 3N coordinates."""
    with open(ruta, encoding="utf-8", errors=LATIN1) as archivo:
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


