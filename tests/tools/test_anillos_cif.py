# anillos-cif: rings of CIF structures, completed by symmetry, written as data-file records.
import math
import os
import shutil
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

from conftest import (DATOS, HERRAMIENTAS, RAIZ, cargar, enlaces, fraccionarias, ortogonal,
                      registro, texto_cif)


def giro(alfa, beta):
    """A fixed tilt, so that no ring lies along the cell axes."""
    ca, sa, cb, sb = math.cos(alfa), math.sin(alfa), math.cos(beta), math.sin(beta)
    return np.array([[ca, -sa, 0], [sa, ca, 0], [0, 0, 1]]) @ \
        np.array([[1, 0, 0], [0, cb, -sb], [0, sb, cb]])


def silla(enlace=1.53, h=0.25):
    """Chair cyclohexane about the origin: atom k + 3 is the inverse of atom k."""
    r = math.sqrt(enlace ** 2 - (2 * h) ** 2)   # neighbours: chord r across, 2h up or down
    return np.array([[r * math.cos(k * math.pi / 3), r * math.sin(k * math.pi / 3),
                      h if k % 2 == 0 else -h] for k in range(6)])


def hexagono(centro, lado=1.39):
    return np.array([[centro[0] + lado * math.cos(math.radians(30 + 60 * k)),
                      centro[1] + lado * math.sin(math.radians(30 + 60 * k)), 0.0]
                     for k in range(6)])


def colocar(celda, centro_fraccionario, cartesianas, rotacion):
    centro = ortogonal(celda) @ np.array(centro_fraccionario)
    return fraccionarias(celda, centro + cartesianas @ rotacion.T)


CELDA_CHX = (6.2, 6.8, 7.1, 82.0, 97.0, 104.0)


def ciclohexano_en_centro_de_inversion():
    """P-1, only half of the ring in the asymmetric unit; the inversion centre at (1/2, 1/2, 0)
    puts the other half at 1 - x, 1 - y, -z, partly outside the cell."""
    x = colocar(CELDA_CHX, (0.5, 0.5, 0.0), silla(), giro(0.4, 0.9))
    atomos = [("C%d" % (k + 1), "C", x[k]) for k in range(3)]
    return texto_cif("chx", CELDA_CHX, ["x,y,z", "-x,-y,-z"], atomos)


CELDA_BZ = (7.4, 9.5, 6.9, 90.0, 100.0, 90.0)


def benceno(ocupacion=(1, "."), partido=False):
    """Benzene with its hydrogens in a general position of P2_1/c: four copies per cell.

    partido: C4, C5 and C6 are listed at their image under -x, y+1/2, -z+1/2 (moved into the
    cell), so that each half of the file's atoms completes the ring of the other half."""
    rot = giro(0.7, 1.1)
    c = colocar(CELDA_BZ, (0.23, 0.31, 0.27), hexagono((0, 0)), rot)
    h = colocar(CELDA_BZ, (0.23, 0.31, 0.27), hexagono((0, 0), 1.39 + 1.08), rot)
    if partido:
        c[3:] = (c[3:] * [-1, 1, -1] + [0, 0.5, 0.5]) % 1.0
    atomos = [("C%d" % (k + 1), "C", c[k]) + ((ocupacion if k == 2 else (1, ".")))
              for k in range(6)]
    atomos += [("H%d" % (k + 1), "H", h[k]) for k in range(6)]
    return texto_cif("bz", CELDA_BZ, ["x, y, z", "-x, y+1/2, -z+1/2", "-x, -y, -z",
                                      "x, -y+1/2, z+1/2"], atomos,
                     etiqueta_ops="_symmetry_equiv_pos_as_xyz",
                     extra="_cod_database_code 1234567")


def quinolina():
    """Two fused rings sharing C4A-C8A; the ten-atom perimeter has that bond as a chord."""
    celda = (11.0, 12.0, 13.0, 90.0, 90.0, 90.0)
    a, b = hexagono((-1.2038, 0), 1.39), hexagono((1.2038, 0), 1.39)
    # ring A: N1 C2 C3 C4 C4A C8A, ring B: C4A C5 C6 C7 C8 C8A (C4A, C8A shared)
    # vertices 0 and 5 of A are vertices 2 and 3 of B
    cart = [a[4], a[3], a[2], a[1], a[0], b[1], b[0], b[5], b[4], a[5]]
    x = colocar(celda, (0.4, 0.45, 0.5), np.array(cart), giro(0.3, 0.2))
    etiquetas = ["N1", "C2", "C3", "C4", "C4A", "C5", "C6", "C7", "C8", "C8A"]
    return texto_cif("qn", celda, ["x,y,z"],
                     [(e, e[0], x[k]) for k, e in enumerate(etiquetas)])


def escribir(tmp_path, nombre, texto):
    ruta = tmp_path / nombre
    ruta.write_text(texto)
    return ruta


def test_ciclohexano_se_completa_con_la_simetria(tmp_path, ejecutar):
    ruta = escribir(tmp_path, "chx.cif", ciclohexano_en_centro_de_inversion())
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    lineas = r.stdout.splitlines()
    assert len(lineas) == 1     # the ring found from C1, C2 and C3 is one ring
    nombre, celda, x = registro(lineas[0], 6)
    assert nombre == "chx_C1-C2-C3-C1^i-C2^i-C3^i"
    assert celda == list(CELDA_CHX)
    propios = fraccionarias(CELDA_CHX, ortogonal(CELDA_CHX) @ np.array([0.5, 0.5, 0.0])
                            + silla()[:3] @ giro(0.4, 0.9).T)
    np.testing.assert_allclose(x[:3], propios, atol=6e-6)
    np.testing.assert_allclose(x[3:], np.array([1, 1, 0]) - x[:3], atol=1e-9)
    np.testing.assert_allclose(enlaces(celda, x), 1.53, atol=2e-4)


@pytest.mark.parametrize("partido, etiquetas", [
    (False, "C1-C2-C3-C4-C5-C6"),
    (True, "C1-C2-C3-C4^i-C5^i-C6^i"),  # found from C1 and from C4: two copies of one orbit
])
def test_benceno_en_posicion_general_sale_una_vez_y_sin_hidrogenos(tmp_path, ejecutar,
                                                                   partido, etiquetas):
    ruta = escribir(tmp_path, "bz.cif", benceno(partido=partido))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    lineas = r.stdout.splitlines()
    assert len(lineas) == 1     # four copies in the cell, one orbit
    nombre, celda, x = registro(lineas[0], 6)
    assert nombre == "COD1234567_" + etiquetas
    np.testing.assert_allclose(enlaces(celda, x), 1.39, atol=2e-4)
    assert "1 estructura leída, 0 omitidas, 1 anillo de 6 átomos" in r.stderr


@pytest.mark.parametrize("opciones, nombres", [
    ([], ["qn_N1-C2-C3-C4-C4A-C8A", "qn_C4A-C5-C6-C7-C8-C8A"]),
    (["--elements", "C"], ["qn_C4A-C5-C6-C7-C8-C8A"]),
    (["--size", "10"], []),     # the perimeter has the shared bond as a shortcut
    (["--size", "5"], []),
])
def test_dos_anillos_fusionados(tmp_path, ejecutar, opciones, nombres):
    ruta = escribir(tmp_path, "qn.cif", quinolina())
    r = ejecutar("anillos-cif", ruta, *opciones)
    assert r.returncode == 0, r.stderr
    n = int(opciones[1]) if opciones[:1] == ["--size"] else 6
    registros = [registro(linea, n) for linea in r.stdout.splitlines()]
    assert [nombre for nombre, _, _ in registros] == nombres
    for _, celda, x in registros:
        np.testing.assert_allclose(enlaces(celda, x), 1.39, atol=2e-4)


def test_desorden_se_resuelve_con_el_grupo_mayoritario(tmp_path, ejecutar):
    celda = (10.0, 10.0, 10.0, 90.0, 90.0, 90.0)
    cart = silla()
    otro = cart[3] + np.array([0, 0, 0.8])      # C4 flipped to the other side: an envelope
    x = fraccionarias(celda, np.vstack([cart, otro]) + 5.0)
    atomos = [("C1", "C", x[0]), ("C2", "C", x[1]), ("C3", "C", x[2]),
              ("C4A", "C", x[3], 0.3, 1), ("C4B", "C", x[6], 0.7, 2),
              ("C5", "C", x[4]), ("C6", "C", x[5])]
    ruta = escribir(tmp_path, "dis.cif", texto_cif("dis", celda, ["x,y,z"], atomos))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    assert [registro(l, 6)[0] for l in r.stdout.splitlines()] == ["dis_C1-C2-C3-C4B-C5-C6"]
    assert "desorden resuelto con el grupo 2" in r.stderr


SIN_CELDA = "\n".join(l for l in benceno().splitlines() if not l.startswith("_cell"))


@pytest.mark.parametrize("texto, motivo", [
    ("Esto no es un archivo CIF.\n1 2 3\n", "no es un CIF legible"),
    (SIN_CELDA, "sin celda"),
    ("data_x\n_cell_length_a 5\n", "sin posiciones atómicas"),
    (benceno().replace("_cell_angle_alpha 90.0", "_cell_angle_alpha 150.0")
     .replace("_cell_angle_gamma 90.0", "_cell_angle_gamma 150.0"),
     "celda imposible: los ángulos 150, 100 y 150 no cierran una celda"),
    (benceno().replace("\nC5 ", "\nC4 "), "etiqueta de átomo repetida: C4"),
    (benceno().replace("'x, -y+1/2, z+1/2'", "'x, -y+0.3, z+1/2'"),
     "operación de simetría 'x, -y+0.3, z+1/2': la traslación 0.3 no está a menos de 0.001 "
     "de un múltiplo de 1/12"),
])
def test_archivos_inservibles_se_omiten_con_su_motivo(tmp_path, ejecutar, texto, motivo):
    malo = escribir(tmp_path, "malo.cif", texto)
    bueno = escribir(tmp_path, "chx.cif", ciclohexano_en_centro_de_inversion())
    salida = tmp_path / "anillos.txt"
    r = ejecutar("anillos-cif", malo, bueno, "--output", salida)
    assert r.returncode == 0, r.stderr
    assert "se omite %s: %s" % (malo, motivo) in r.stderr
    assert "1 estructura leída, 1 omitida, 1 anillo de 6 átomos" in r.stderr
    assert r.stdout == ""
    assert [registro(l, 6)[0] for l in salida.read_text().splitlines()] == \
        ["chx_C1-C2-C3-C1^i-C2^i-C3^i"]

    solo = ejecutar("anillos-cif", malo, "--output", tmp_path / "nada.txt")
    assert solo.returncode == 1
    assert solo.stderr.endswith("anillos-cif: error: no se ha podido leer ninguna estructura\n")
    assert not (tmp_path / "nada.txt").exists()


def test_estructura_publicada_reproduce_el_ejemplo(tmp_path, ejecutar):
    # 1,4-dioxane on an inversion centre of P2_1/n (COD 7200842), one of the bundled rings
    shutil.copy(DATOS / "COD7200842.cif", tmp_path)
    r = ejecutar("anillos-cif", "COD7200842.cif", cwd=tmp_path)
    assert r.returncode == 0, r.stderr
    ejemplo = (RAIZ / "examples" / "anillos6.txt").read_text().splitlines()
    assert r.stdout.splitlines() == [l for l in ejemplo if l.startswith("COD7200842_")]


CELDA_P1 = (10.0, 11.0, 12.0, 90.0, 90.0, 90.0)


def silla_en(celda, centro, prefijo, rotacion=None):
    """The six atoms of a chair at a fractional centre, labelled prefijo1 to prefijo6."""
    x = colocar(celda, centro, silla(), giro(0.4, 0.9) if rotacion is None else rotacion)
    return [("%s%d" % (prefijo, k + 1), "C", x[k]) for k in range(6)]


# Rhombohedral axes: a = b = c, alpha = beta = gamma, the three-fold axis along [111].
CELDA_R = (6.0, 6.0, 6.0, 75.0, 75.0, 75.0)


def silla_sobre_eje_ternario():
    """A chair on the -3 site at the origin of R-3: one atom of the asymmetric unit."""
    eje = ortogonal(CELDA_R) @ np.ones(3)
    eje /= np.linalg.norm(eje)
    # a rotation that takes z to the three-fold axis
    v = np.cross([0, 0, 1.0], eje)
    s, c = np.linalg.norm(v), eje[2]
    k = np.array([[0, -v[2], v[1]], [v[2], 0, -v[0]], [-v[1], v[0], 0]]) / s
    rot = np.eye(3) + s * k + (1 - c) * k @ k
    return fraccionarias(CELDA_R, silla() @ rot.T)


HEXAGONALES = ["x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,-z", "y,-x+y,-z", "x-y,x,-z"]


@pytest.mark.parametrize("simetria, extra, resultado", [
    # the symbol alone: the cell angles choose the rhombohedral setting
    (None, "_symmetry_space_group_name_H-M 'R -3'", "rh_C1-C1^i-C1^ii-C1^iii-C1^iv-C1^v"),
    (None, "_space_group_name_H-M_alt 'R -3'", "rh_C1-C1^i-C1^ii-C1^iii-C1^iv-C1^v"),
    # operations of the hexagonal setting on rhombohedral axes are no symmetry of the cell
    (HEXAGONALES, "", "la operación -y,x-y,z no es una simetría de la celda"),
    # the number alone names the group; the cell angles choose the setting
    (None, "_symmetry_Int_Tables_number 148", "rh_C1-C1^i-C1^ii-C1^iii-C1^iv-C1^v"),
    # the setting written out in words
    (None, "_symmetry_space_group_name_H-M 'R -3 (rhombohedral axes)'",
     "rh_C1-C1^i-C1^ii-C1^iii-C1^iv-C1^v"),
    (None, "_symmetry_space_group_name_H-M 'R -3 x'",
     "el símbolo del grupo espacial 'R -3 x' no se reconoce, y el archivo no da la lista de "
     "operaciones ni el número del grupo"),
    (None, "", "sin simetría: el archivo no da la lista de operaciones, ni el símbolo ni el "
               "número del grupo espacial"),
])
def test_celda_romboedrica(tmp_path, ejecutar, simetria, extra, resultado):
    x = silla_sobre_eje_ternario()
    ruta = escribir(tmp_path, "rh.cif", texto_cif("rh", CELDA_R, simetria, [("C1", "C", x[0])],
                                                  extra=extra))
    r = ejecutar("anillos-cif", ruta)
    if resultado.startswith("rh_"):
        assert r.returncode == 0, r.stderr
        lineas = r.stdout.splitlines()
        assert len(lineas) == 1
        nombre, celda, y = registro(lineas[0], 6)
        assert nombre.split("_")[:2] == ["rh", "C1-C1^i-C1^ii-C1^iii-C1^iv-C1^v"]
        np.testing.assert_allclose(enlaces(celda, y), 1.53, atol=2e-4)
    else:
        assert r.returncode == 1 and resultado in r.stderr


def dos_sitios_desordenados(ocupaciones, ensamblajes=(".", ".")):
    """Two chairs far apart, each with its C4 disordered over two positions: PART 1/2 on the
    first ring, PART 3/4 on the second (SHELXL style, without assembly labels)."""
    celda = (20.0, 20.0, 20.0, 90.0, 90.0, 90.0)
    atomos = []
    for anillo, (centro, prefijo, grupos) in enumerate([((0.25, 0.25, 0.25), "C", (1, 2)),
                                                         ((0.70, 0.70, 0.70), "C1", (3, 4))]):
        sitios = silla_en(celda, centro, prefijo)
        # C4 flipped 0.8 A along the ring normal: an envelope
        otro = sitios[3][2] + fraccionarias(celda, [giro(0.4, 0.9) @ [0, 0, 0.8]])[0]
        mayor, menor = ocupaciones[anillo]
        e = ensamblajes[anillo]
        atomos += sitios[:3] + [(sitios[3][0] + "A", "C", sitios[3][2], mayor, grupos[0], e),
                                (sitios[3][0] + "B", "C", otro, menor, grupos[1], e)] + sitios[4:]
    return texto_cif("dis2", celda, ["x,y,z"], atomos)


@pytest.mark.parametrize("ocupaciones, ensamblajes, nombres", [
    (((0.7, 0.3), (0.8, 0.2)), (".", "."), ["C1-C2-C3-C4A-C5-C6", "C11-C12-C13-C14A-C15-C16"]),
    (((0.4, 0.6), (0.8, 0.2)), (".", "."), ["C1-C2-C3-C4B-C5-C6", "C11-C12-C13-C14A-C15-C16"]),
    (((0.4, 0.6), (0.3, 0.7)), ("A", "B"), ["C1-C2-C3-C4B-C5-C6", "C11-C12-C13-C14B-C15-C16"]),
])
def test_cada_sitio_desordenado_se_resuelve_por_separado(tmp_path, ejecutar, ocupaciones,
                                                         ensamblajes, nombres):
    ruta = escribir(tmp_path, "dis2.cif", dos_sitios_desordenados(ocupaciones, ensamblajes))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    assert sorted(registro(l, 6)[0] for l in r.stdout.splitlines()) == \
        sorted("dis2_" + n for n in nombres)
    assert r.stderr.count("desorden resuelto") == 2


def test_nombres_unicos(tmp_path, ejecutar):
    # two papers, each with a block data_I; and the same file given twice
    for carpeta in ("articulo1", "articulo2"):
        (tmp_path / carpeta).mkdir()
        escribir(tmp_path / carpeta, carpeta + ".cif", ciclohexano_en_centro_de_inversion()
                 .replace("data_chx", "data_I"))
    r = ejecutar("anillos-cif", "articulo1/articulo1.cif", "articulo2/articulo2.cif",
                 "articulo1/articulo1.cif", cwd=tmp_path)
    assert r.returncode == 0, r.stderr
    nombres = [registro(l, 6)[0] for l in r.stdout.splitlines()]
    assert nombres == ["articulo1_I_C1-C2-C3-C1^i-C2^i-C3^i",
                       "articulo2_I_C1-C2-C3-C1^i-C2^i-C3^i",
                       "articulo1_I#2_C1-C2-C3-C1^i-C2^i-C3^i"]
    assert "el nombre articulo1_I ya es de articulo1/articulo1.cif" in r.stderr


def test_la_salida_existente_no_se_sobrescribe_sin_force(tmp_path, ejecutar):
    ruta = escribir(tmp_path, "chx.cif", ciclohexano_en_centro_de_inversion())
    salida = escribir(tmp_path, "anillos.txt", "anterior\n")
    r = ejecutar("anillos-cif", ruta, "--output", salida)
    assert r.returncode == 1 and r.stderr == \
        "anillos-cif: error: %s ya existe; no se sobrescribe (use --forzar)\n" % salida
    assert salida.read_text() == "anterior\n"
    r = ejecutar("anillos-cif", ruta, "--output", salida, "--force")
    assert r.returncode == 0 and salida.read_text().startswith("chx_C1-C2-C3")




def test_tuberia_cerrada_acaba_sin_traza(tmp_path):
    ruta = escribir(tmp_path, "chx.cif", ciclohexano_en_centro_de_inversion())
    proceso = subprocess.Popen([sys.executable, str(HERRAMIENTAS / "anillos-cif"), str(ruta)],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    proceso.stdout.close()      # the reader has gone before the first record is written
    error = proceso.stderr.read().decode()
    proceso.wait(timeout=60)
    assert "Traceback" not in error


# Test files that Debian's crystallography packages ship; each case is skipped without them.
PYOBJCRYST = Path("/usr/lib/python3/dist-packages/pyobjcryst/tests/testdata")
AVOGADRO = Path("/usr/share/avogadro2/crystals")


@pytest.mark.parametrize("ruta, anillos, mensaje", [
    # high-temperature caffeine: disordered about the three-fold axis, all occupancies 1
    (PYOBJCRYST / "caffeine.cif", 0, "superpuesto al átomo"),
    # paracetamol: one benzene ring
    (PYOBJCRYST / "paracetamol.cif", 1, "1 estructura leída, 0 omitidas, 1 anillo"),
    # magnesite on rhombohedral axes with only 'R -3 c': the origin of the file is not that
    # of the symbol, and its carbon would get six oxygens at 1.13 A
    (AVOGADRO / "carbonates" / "MgCO3-Magnesite.cif", 0, "el átomo C tiene 6 vecinos enlazados"),
    # lonsdaleite: one site, a chair and a boat of the same labels
    (AVOGADRO / "elements" / "C-Lonsdaleite.cif", 2, "1 estructura leída, 0 omitidas, 2 anillos"),
])
def test_archivos_de_debian(ejecutar, ruta, anillos, mensaje):
    if not ruta.exists():
        pytest.skip("%s no esta instalado" % ruta)
    r = ejecutar("anillos-cif", ruta)
    registros = [registro(l, 6) for l in r.stdout.splitlines()]
    assert len(registros) == anillos and mensaje in r.stderr
    assert len({nombre for nombre, _, _ in registros}) == anillos
    for _, celda, x in registros:
        assert np.all((enlaces(celda, x) > 1.3) & (enlaces(celda, x) < 1.6))


# Disorder away from a ring: a sound chair of P-1 at (0.2, 0.3, 0.25) beside a guest near the
# inversion centre at (1/2, 1/2, 1/2), 5 A and more away; each guest used to cost the chair.
CELDA_GRANDE = (20.0, 21.0, 22.0, 90.0, 90.0, 90.0)


def guest_lejano(celda):
    centro = np.array([0.5, 0.5, 0.5])
    def en(d):
        return centro + fraccionarias(celda, [d])[0]
    return {
        # a toluene methyl on the inversion centre: occupancy 1/2, no disorder group
        "metilo": [("C17", "C", en([0.75, 0, 0]), 0.5)],
        # a dummy ring centroid
        "centroide": [("CG1", "C", en([0.0, 0.0, 0.0]), 0)],
        # a disordered methanol, C and O at 1/2 without group
        "metanol": [("C21", "C", en([1.2, 0.9, 0.0]), 0.5), ("O21", "O", en([2.1, 1.8, 0.0]), 0.5)],
        # a solvent in PART -1 (disorder about a symmetry element)
        "parte -1": [("O31", "O", en([1.0, 0.5, 0.3]), 0.5, -1)],
        # an orientationally disordered guest modelled as overlapping atoms (occupancy 1)
        "superpuestos": [("C41", "C", en([1.5, 1.5, 0.5])), ("C42", "C", en([1.5, 1.5, 1.1]))],
    }


@pytest.mark.parametrize("guest, mensaje", [
    ("metilo", "el átomo C17 queda fuera de los anillos: ocupación parcial 0.5 sin grupo de desorden"),
    ("centroide", "se dejan fuera los átomos de ocupación nula: CG1"),
    ("metanol", "el átomo C21 queda fuera de los anillos: ocupación parcial 0.5 sin grupo de "
                "desorden"),
    ("parte -1", "el átomo O31 queda fuera de los anillos: grupo de desorden -1: desorden sobre "
                 "un elemento de simetría"),
    ("superpuestos", "el átomo C41 queda fuera de los anillos: superpuesto al átomo C42, a 0.60 Å"),
])
def test_el_desorden_lejano_no_cuesta_el_anillo(tmp_path, ejecutar, guest, mensaje):
    atomos = silla_en(CELDA_GRANDE, (0.2, 0.3, 0.25), "C") + guest_lejano(CELDA_GRANDE)[guest]
    ruta = escribir(tmp_path, "g.cif", texto_cif("g", CELDA_GRANDE, ["x,y,z", "-x,-y,-z"],
                                                 atomos))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    assert [registro(l, 6)[0] for l in r.stdout.splitlines()] == ["g_C1-C2-C3-C4-C5-C6"]
    assert mensaje in r.stderr
    assert "se omite" not in r.stderr


def cloro_en(celda, atomos, k, ocupacion):
    """A chlorine on ring atom k, 1.77 A out along the ring's radius."""
    centro = np.mean([ortogonal(celda) @ x for _, _, x in atomos[:6]], axis=0)
    r = ortogonal(celda) @ atomos[k][2]
    d = (r - centro) / np.linalg.norm(r - centro)
    return ("CL1", "Cl", fraccionarias(celda, [r + 1.77 * d])[0], ocupacion)


@pytest.mark.parametrize("cambiar, motivo", [
    # a ring atom of occupancy 1/2 outside any disorder group
    (lambda a: a[:2] + [a[2] + (0.5,)] + a[3:],
     "contiene el átomo C3 (ocupación parcial 0.5 sin grupo de desorden)"),
    # a ring atom in PART -1
    (lambda a: a[:2] + [a[2] + (0.5, -1)] + a[3:],
     "contiene el átomo C3 (grupo de desorden -1: desorden sobre un elemento de simetría)"),
    # a half-occupied chlorine bonded to C2: the disorder touches the ring
    (lambda a: a + [cloro_en(CELDA_P1, a, 1, 0.5)],
     "toca el átomo CL1 (ocupación parcial 0.5 sin grupo de desorden)"),
    # a second site 0.60 A from C3, both with full occupancy (as in the high-temperature
    # caffeine phase, disordered about a three-fold axis)
    (lambda a: a + [("C7", "C", a[2][2] + np.array([0.06, 0, 0]))],
     "contiene el átomo C3 (superpuesto al átomo C7, a 0.60 Å (desorden sin resolver?))"),
])
def test_el_desorden_que_toca_el_anillo_lo_omite(tmp_path, ejecutar, cambiar, motivo):
    atomos = cambiar(silla_en(CELDA_P1, (0.2, 0.3, 0.25), "C")) + \
        silla_en(CELDA_P1, (0.7, 0.8, 0.75), "C1", giro(1.1, 0.3))
    ruta = escribir(tmp_path, "d.cif", texto_cif("d", CELDA_P1, ["x,y,z"], atomos))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    # the second chair, far from the disorder, is written
    assert [registro(l, 6)[0] for l in r.stdout.splitlines()] == ["d_C11-C12-C13-C14-C15-C16"]
    assert "aviso: %s: se omite el anillo d_C1-C2-C3-C4-C5-C6: %s" % (ruta, motivo) in r.stderr
    assert "1 estructura leída, 0 omitidas, 1 anillo de 6 átomos" in r.stderr


@pytest.mark.parametrize("copia, mensaje", [
    # the copy that some programs list: the image of C1 under -x, y+1/2, -z+1/2, labelled C1*
    (lambda x: x * [-1, 1, -1] + [0, 0.5, 0.5], "el átomo C1* repite el átomo C1 (es una imagen "
                                                 "suya por simetría); se deja fuera"),
    # a redundant copy at the same place
    (lambda x: x, "el átomo C1* repite el átomo C1; se deja fuera"),
])
def test_un_atomo_repetido_se_deja_fuera(tmp_path, ejecutar, copia, mensaje):
    texto = benceno()
    linea = next(l for l in texto.splitlines() if l.startswith("C1 "))
    x = np.array([float(v) for v in linea.split()[2:5]])
    texto += "C1* C %.5f %.5f %.5f 1 . .\n" % tuple(copia(x))
    ruta = escribir(tmp_path, "bz.cif", texto)
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    assert [registro(l, 6)[0] for l in r.stdout.splitlines()] == ["COD1234567_C1-C2-C3-C4-C5-C6"]
    assert mensaje in r.stderr and "desorden" not in r.stderr


@pytest.mark.parametrize("triplete, leido", [
    ("0.6667+x,y,z", "x+2/3,y,z"),
    ("-y+0.3333,x-y+0.6667,z+0.1667", "-y+1/3,x-y+2/3,z+1/6"),
    ("x+0.5,-y+.25,z+0.0833", "x+1/2,-y+1/4,z+1/12"),
    ("-x+1.0,y,-z", "-x+1,y,-z"),
])
def test_traslaciones_decimales(triplete, leido):
    assert cargar("anillos-cif").leer_operacion(triplete).triplet() == leido


def test_grupo_por_numero_da_la_misma_simetria_que_la_lista(tmp_path, ejecutar):
    lista = ejecutar("anillos-cif", escribir(tmp_path, "chx.cif",
                                             ciclohexano_en_centro_de_inversion()))
    numero = ciclohexano_en_centro_de_inversion().split("loop_", 1)
    numero = numero[0] + "_space_group_IT_number 2\nloop_" + numero[1].split("loop_", 1)[1]
    r = ejecutar("anillos-cif", escribir(tmp_path, "chx2.cif", numero.replace("data_chx",
                                                                              "data_chx2")))
    assert r.returncode == 0, r.stderr
    assert r.stdout.replace("chx2_", "chx_") == lista.stdout != ""


def test_entrada_como_opcion(tmp_path, ejecutar):
    chx = escribir(tmp_path, "chx.cif", ciclohexano_en_centro_de_inversion())
    bz = escribir(tmp_path, "bz.cif", benceno())
    por_argumentos = ejecutar("anillos-cif", chx, bz)
    por_opcion = ejecutar("anillos-cif", "-i", chx, "--input", bz)
    assert por_opcion.returncode == 0, por_opcion.stderr
    assert por_opcion.stdout == por_argumentos.stdout and len(por_opcion.stdout.splitlines()) == 2


def test_un_huesped_desordenado(tmp_path, ejecutar):
    """A guest benzene in two orientations 20 degrees apart, all occupancies 1: each
    orientation's ring is refused by the labels of its overlapping atoms, whose reasons
    follow once each; the chair far from it is written."""
    celda = CELDA_GRANDE
    huesped = []
    for k, giro_ in enumerate((0.0, 20.0)):
        x = colocar(celda, (0.5, 0.5, 0.5), np.array(
            [[1.39 * math.cos(math.radians(giro_ + 60 * j)),
              1.39 * math.sin(math.radians(giro_ + 60 * j)), 0.0] for j in range(6)]),
            giro(0.2, 0.1))
        huesped += [("C%d%d" % (5 + k, j + 1), "C", x[j]) for j in range(6)]
    atomos = silla_en(celda, (0.2, 0.3, 0.25), "C") + huesped
    ruta = escribir(tmp_path, "h.cif", texto_cif("h", celda, ["x,y,z"], atomos))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    assert [registro(l, 6)[0] for l in r.stdout.splitlines()] == ["h_C1-C2-C3-C4-C5-C6"]
    assert "se omite el anillo h_C51-C52-C53-C54-C55-C56: contiene los átomos dudosos C51, " \
           "C52, C53, C54, C55, C56\n" in r.stderr
    assert "átomo dudoso C51: superpuesto al átomo C61, a 0.48 Å (desorden sin resolver?)\n" \
        in r.stderr
    assert r.stderr.count("átomo dudoso C") == 12


def test_muchos_anillos_omitidos_se_resumen(tmp_path, ejecutar):
    """Four solvent chairs at half occupancy: one line for the four rings, one for each
    doubtful atom; the sound chair is written."""
    celda = CELDA_GRANDE
    atomos = silla_en(celda, (0.2, 0.3, 0.25), "C")
    for k, centro in enumerate([(0.7, 0.2, 0.2), (0.2, 0.7, 0.2), (0.2, 0.2, 0.7),
                                (0.7, 0.7, 0.7)]):
        atomos += [(e + "S%d" % k, el, x, 0.5) for e, el, x in silla_en(celda, centro, "C")]
    ruta = escribir(tmp_path, "s.cif", texto_cif("s", celda, ["x,y,z"], atomos))
    r = ejecutar("anillos-cif", ruta)
    assert r.returncode == 0, r.stderr
    assert [registro(l, 6)[0] for l in r.stdout.splitlines()] == ["s_C1-C2-C3-C4-C5-C6"]
    assert "se omiten 4 anillos que contienen o tocan átomos dudosos: C1S0, C2S0, " in r.stderr
    assert r.stderr.count(": ocupación parcial 0.5 sin grupo de desorden\n") == 24
    assert "se omite el anillo" not in r.stderr
