# Shared helpers of the companion tool tests: running a tool and the crystal geometry.
import math
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

RAIZ = Path(__file__).resolve().parents[2]
HERRAMIENTAS = RAIZ / "tools"
DATOS = Path(__file__).resolve().parent / "data"
# the tools' shared package, for the tests that call its procedures
sys.path.insert(0, str(HERRAMIENTAS))


def ortogonal(celda):
    """Fractional -> Cartesian matrix, a along x and b in the xy plane."""
    a, b, c, al, be, ga = celda
    al, be, ga = (math.radians(v) for v in (al, be, ga))
    cy = (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)
    cz = math.sqrt(1 - math.cos(be) ** 2 - cy ** 2)
    return np.array([[a, b * math.cos(ga), c * math.cos(be)],
                     [0, b * math.sin(ga), c * cy],
                     [0, 0, c * cz]])


def fraccionarias(celda, cartesianas):
    return np.linalg.solve(ortogonal(celda), np.asarray(cartesianas, dtype=float).T).T


def texto_cif(nombre, celda, operaciones, atomos, etiqueta_ops="_space_group_symop_operation_xyz",
              extra=""):
    """A small CIF. atomos: (label, element, (x, y, z)[, occupancy, disorder group[,
    disorder assembly]]); operaciones None: no list (the symmetry comes from extra)."""
    lineas = ["data_" + nombre, extra]
    for tag, valor in zip(("_cell_length_a", "_cell_length_b", "_cell_length_c",
                           "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"), celda):
        lineas.append("%s %s" % (tag, valor))
    if operaciones is not None:
        lineas += ["loop_", etiqueta_ops] + ["'%s'" % op for op in operaciones]
    lineas += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
               "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_occupancy",
               "_atom_site_disorder_group", "_atom_site_disorder_assembly"]
    for atomo in atomos:
        etiqueta, elemento, x = atomo[:3]
        occ, grupo, ensamblaje = (tuple(atomo[3:]) + (1, ".", ".")[len(atomo) - 3:])[:3]
        lineas.append("%s %s %.5f %.5f %.5f %s %s %s"
                      % (etiqueta, elemento, *x, occ, grupo, ensamblaje))
    return "\n".join(lineas) + "\n"


def registro(linea, n):
    """Name, cell and n x 3 fractional coordinates of one data-file record."""
    campos = linea.split(";")
    assert len(campos) == 7 + 3 * n, linea
    for campo in campos[1:]:
        assert campo.replace("-", "", 1).replace(".", "", 1).isdigit() and \
            len(campo.split(".")[1]) == 5, campo
    valores = [float(c) for c in campos[1:]]
    return campos[0], valores[:6], np.array(valores[6:]).reshape(n, 3)


def enlaces(celda, x):
    """Ring bond lengths from the record's own numbers, the closing bond last."""
    r = x @ ortogonal(celda).T
    return np.linalg.norm(r - np.roll(r, -1, axis=0), axis=1)


def cargar(nombre):
    """A tool as a module, to test its procedures directly (its main does not run)."""
    import importlib.machinery
    import importlib.util
    cargador = importlib.machinery.SourceFileLoader(nombre.replace("-", "_"),
                                                    str(HERRAMIENTAS / nombre))
    espec = importlib.util.spec_from_loader(cargador.name, cargador)
    modulo = importlib.util.module_from_spec(espec)
    cargador.exec_module(modulo)
    return modulo


@pytest.fixture(scope="session")
def ejecutar(tmp_path_factory):
    """Runs tools/<name> with the Python of the tests and returns the finished process; the
    locale is C.UTF-8 unless the test gives another."""
    configuracion = tmp_path_factory.mktemp("matplotlib")
    entorno = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "LANG"))}
    entorno.update(MPLCONFIGDIR=str(configuracion), LC_ALL="C.UTF-8")

    def correr(nombre, *argumentos, cwd=None, locale="C.UTF-8"):
        return subprocess.run([sys.executable, str(HERRAMIENTAS / nombre), *map(str, argumentos)],
                              capture_output=True, text=True, env=dict(entorno, LC_ALL=locale),
                              cwd=cwd, timeout=120)
    return correr
