# anillos-plot: clusters of rings from a distance list and its detail report, and the picture.
import csv
import math
import re
import subprocess
import sys

import numpy as np
import pytest

from conftest import DATOS, HERRAMIENTAS, RAIZ

# Two groups of three rings, interleaved in the file: {0, 2, 4} and {1, 3, 5}. Within a group
# the distances are 0.02 to 0.05, between groups 0.80 to 0.90. The medoids are ring 0 (sums
# 0.05 against 0.06 and 0.07) and ring 5 (0.05 against 0.07 and 0.08). The names carry blanks,
# so the two names of a report entry cannot be split at the first blank.
NOMBRES = ["anillo a 1", "anillo b 1", "anillo a 2", "anillo b 2", "anillo a 3", "anillo b 3"]
CERCA = {(0, 2): 0.02, (0, 4): 0.03, (2, 4): 0.04, (1, 3): 0.05, (1, 5): 0.02, (3, 5): 0.03}


def distancia(i, j):
    return CERCA.get((i, j), 0.80 + 0.02 * ((i + j) % 5))


def escribir_resultados(carpeta, nombres, distancias, base="res"):
    """The distance list and the detail report as the program writes them."""
    lista, informe = carpeta / (base + ".txt"), carpeta / (base + "_detalle.txt")
    L = len(nombres)
    pares = [(i, j) for i in range(L) for j in range(i + 1, L)]
    lista.write_text("".join("%.5f\n" % distancias(i, j) for i, j in pares))
    informe.write_text("".join(
        "%d %d:%s %s;\td: %.5f, s=2, v=0, a=1, b=0, gamma=3.1416\n\n"
        % (i, j, nombres[i], nombres[j], distancias(i, j)) for i, j in pares))
    return lista, informe


def particion(grupos):
    """The clusters as sets of ring numbers, whatever their numbers are."""
    por_grupo = {}
    for k, g in enumerate(grupos):
        por_grupo.setdefault(g, set()).add(k)
    return sorted(map(sorted, por_grupo.values()))


@pytest.mark.parametrize("opciones, esperada", [
    (["--cutoff", "0.3"], [[0, 2, 4], [1, 3, 5]]),
    (["--method", "complete", "--cutoff", "0.3"], [[0, 2, 4], [1, 3, 5]]),
    (["--method", "single"], [[0, 2, 4], [1, 3, 5]]),     # the default cut, 0.05
    (["--cutoff", "0.01"], [[0], [1], [2], [3], [4], [5]]),
    (["--cutoff", "2"], [[0, 1, 2, 3, 4, 5]]),
])
def test_grupos_conocidos(tmp_path, ejecutar, opciones, esperada):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    tabla = tmp_path / "grupos.csv"
    r = ejecutar("anillos-plot", lista, informe, "--clusters", tabla, *opciones)
    assert r.returncode == 0, r.stderr
    with open(tabla, newline="") as archivo:
        filas = list(csv.reader(archivo))
    assert filas[0] == ["nombre", "grupo"]
    assert [f[0] for f in filas[1:]] == NOMBRES
    grupos = [int(f[1]) for f in filas[1:]]
    assert particion(grupos) == esperada
    assert sorted(set(grupos)) == list(range(1, len(esperada) + 1))
    assert "Anillos: 6" in r.stdout and "Grupos: %d" % len(esperada) in r.stdout
    if "--method" not in opciones:
        assert "Método: average" in r.stdout
    if len(esperada) == 2:
        assert "3 anillos, representante anillo a 1\n" in r.stdout
        assert "3 anillos, representante anillo b 3\n" in r.stdout


@pytest.mark.parametrize("metodo, esperada", [
    ("single", [[0, 1, 2, 3]]),             # the chain links through its 0.1 steps
    ("complete", [[0, 1], [2, 3]]),
])
def test_el_metodo_de_enlace_decide(tmp_path, ejecutar, metodo, esperada):
    # four rings on a line, 0.1 apart
    lista, informe = escribir_resultados(tmp_path, ["r0", "r1", "r2", "r3"],
                                         lambda i, j: 0.1 * (j - i))
    tabla = tmp_path / "grupos.csv"
    r = ejecutar("anillos-plot", lista, informe, "--method", metodo, "--cutoff", "0.15",
                 "--clusters", tabla)
    assert r.returncode == 0, r.stderr
    with open(tabla, newline="") as archivo:
        assert particion([int(f[1]) for f in list(csv.reader(archivo))[1:]]) == esperada


@pytest.mark.parametrize("estropear, mensaje", [
    (lambda lista, informe: lista.write_text("0.10000\n" * 5), "5 líneas; hace falta un número "
                                                                 "triangular"),
    (lambda lista, informe: lista.write_text("0.10000\nx\n0.2\n"), "línea 2: no es una distancia"),
    (lambda lista, informe: informe.write_text(
        informe.read_text().replace("d: 0.02000", "d: 0.02001", 1)),
     "el par 0 2 tiene d: 0.02001 y la lista de distancias 0.02000"),
    (lambda lista, informe: informe.write_text(
        informe.read_text().split("\n\n", 1)[1]), "se esperaba el par 0 1"),
    (lambda lista, informe: informe.write_text(informe.read_text()[:-40]),
     "entrada 15 (par 4 5) ilegible o ausente"),
])
def test_entradas_que_no_concuerdan(tmp_path, ejecutar, estropear, mensaje):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    estropear(lista, informe)
    r = ejecutar("anillos-plot", lista, informe, "--output", tmp_path / "mapa.png")
    assert r.returncode == 1
    assert mensaje in r.stderr
    assert not (tmp_path / "mapa.png").exists()


@pytest.mark.parametrize("imagen, cabecera", [("mapa.png", b"\x89PNG\r\n"), ("mapa.svg", b"<?xml"),
                                             ("mapa.pdf", b"%PDF-")])
def test_la_imagen_se_escribe(tmp_path, ejecutar, imagen, cabecera):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    r = ejecutar("anillos-plot", lista, informe, "--output", tmp_path / imagen)
    assert r.returncode == 0, r.stderr
    contenido = (tmp_path / imagen).read_bytes()
    assert contenido.startswith(cabecera) and len(contenido) > 1000
    if imagen.endswith(".svg"):
        assert b"anillo a 1 [" in contenido    # the names label the matrix


def anillo_plegado(N, q, fases=None, radio=1.4):
    """Cartesian ring with the given puckering: atoms on a regular N-gon, numbered clockwise
    seen from +z so that the mean-plane normal R' x R'' is +z, lifted by
    z_j = sqrt(2/N) sum_m q_m cos(phi_m + 2 pi m j / N) (+ sqrt(1/N) q_{N/2} (-1)^j)."""
    fases = fases or {}
    j = np.arange(N)
    z = np.zeros(N)
    for m, qm in q.items():
        if 2 * m == N:
            z += qm * np.cos(math.pi * j) / math.sqrt(N)
        else:
            z += math.sqrt(2 / N) * qm * np.cos(math.radians(fases[m]) + 2 * math.pi * m * j / N)
    angulo = -2 * math.pi * j / N
    return np.column_stack([radio * np.cos(angulo), radio * np.sin(angulo), z])


def correr_con_datos(tmp_path, ejecutar, anillos):
    """Data file, distance list and report for rings [(name, Cartesian coordinates)] in a
    cubic cell of 10 A; returns the CSV rows and the finished process."""
    nombres = [nombre for nombre, _ in anillos]
    datos = tmp_path / "anillos.txt"
    datos.write_text("".join(
        nombre + ";10.00000;10.00000;10.00000;90.00000;90.00000;90.00000;"
        + ";".join("%.5f" % v for v in (x / 10.0 + 0.5).ravel()) + "\n" for nombre, x in anillos))
    lista, informe = escribir_resultados(tmp_path, nombres, lambda i, j: 0.01 * (i + j + 1))
    tabla = tmp_path / "grupos.csv"
    r = ejecutar("anillos-plot", lista, informe, "--data", datos, "--clusters", tabla,
                 "--cutoff", "0")
    assert r.returncode == 0, r.stderr
    with open(tabla, newline="") as archivo:
        return list(csv.DictReader(archivo)), r


# Six-rings at known Cremer-Pople coordinates: q2, phi2 and q3 in, Q, theta, phi and the name out.
SEIS = [
    ("silla", {3: 0.60}, {}, 0.60, 0.0, None),
    ("silla invertida", {3: -0.60}, {}, 0.60, 180.0, None),
    ("plano", {3: 0.0}, {}, 0.0, None, None),
    ("bote", {2: 0.60, 3: 0.0}, {2: 120.0}, 0.60, 90.0, 120.0),
    ("bote torcido", {2: 0.60, 3: 0.0}, {2: 210.0}, 0.60, 90.0, 210.0),
    ("sobre", {2: 0.50 * math.sin(math.radians(54.7)), 3: 0.50 * math.cos(math.radians(54.7))},
     {2: 60.0}, 0.50, 54.7, 60.0),
    ("semisilla", {2: 0.50 * math.sin(math.radians(129.2)), 3: 0.50 * math.cos(math.radians(129.2))},
     {2: 270.0}, 0.50, 129.2, 270.0),
]


def test_plegamiento_de_anillos_de_seis(tmp_path, ejecutar):
    anillos = [(nombre.replace(" ", "_"), anillo_plegado(6, q, f)) for nombre, q, f, *_ in SEIS]
    filas, _ = correr_con_datos(tmp_path, ejecutar, anillos)
    assert list(filas[0]) == ["nombre", "grupo", "conformacion", "Q", "theta", "phi"]
    for fila, (nombre, _, _, Q, theta, phi) in zip(filas, SEIS):
        assert fila["conformacion"] == nombre.replace(" invertida", "")
        assert float(fila["Q"]) == pytest.approx(Q, abs=1e-4)
        if theta is not None:
            assert float(fila["theta"]) == pytest.approx(theta, abs=0.02)
        if phi is not None:
            assert float(fila["phi"]) == pytest.approx(phi, abs=0.02)
        if Q < 0.1:     # no angle for a planar ring
            assert fila["theta"] == fila["phi"] == ""


@pytest.mark.parametrize("N, q, fases, conformacion, columnas, valores", [
    (5, {2: 0.40}, {2: 144.0}, "sobre", ["q2", "phi2", "P", "tau_m"], [0.40, 144.0]),
    (5, {2: 0.02}, {2: 18.0}, "plano", ["q2", "phi2", "P", "tau_m"], [0.02, None, None]),
    (4, {2: 0.30}, {}, "plegado", ["Q"], [0.30]),
    (7, {2: 0.10, 3: 0.60}, {2: 100.0, 3: 193.0}, "silla torcida",
     ["Q", "q2", "phi2", "q3", "phi3"], [math.hypot(0.1, 0.6), 0.10, 100.0, 0.60, 193.0]),
])
def test_columnas_de_otros_tamanos(tmp_path, ejecutar, N, q, fases, conformacion, columnas,
                                   valores):
    x = anillo_plegado(N, q, fases)
    filas, _ = correr_con_datos(tmp_path, ejecutar, [("a", x), ("b", x)])
    assert list(filas[0])[2:] == ["conformacion"] + columnas
    assert filas[0]["conformacion"] == conformacion
    for columna, valor in zip(columnas, valores):
        if valor is None:
            assert filas[0][columna] == ""
        else:
            assert float(filas[0][columna]) == pytest.approx(valor, abs=0.02)


PASO = 180 / 7


def renumerados(x):
    """The ring from every start atom, in both directions."""
    for k in range(len(x)):
        y = np.roll(x, -k, axis=0)
        yield y
        yield y[::-1]


@pytest.mark.parametrize("q, fases, nombre", [
    # the m = 3 wave alone: chairs where phi3 is a multiple of 180/7, twist-chairs halfway
    ({2: 0.0, 3: 0.7}, {2: 0.0, 3: 0.0}, "silla"),
    ({2: 0.0, 3: 0.7}, {2: 0.0, 3: 3 * PASO}, "silla"),
    ({2: 0.0, 3: 0.7}, {2: 0.0, 3: PASO / 2}, "silla torcida"),
    # the m = 2 wave alone: boats and twist-boats
    ({2: 0.7, 3: 0.0}, {2: 2 * PASO, 3: 0.0}, "bote"),
    ({2: 0.7, 3: 0.0}, {2: 5.5 * PASO, 3: 0.0}, "bote torcido"),
    # mixed puckering: the larger wave names the family
    ({2: 0.25, 3: 0.6}, {2: 40.0, 3: PASO + 2}, "silla"),
    ({2: 0.6, 3: 0.25}, {2: 1.5 * PASO - 2, 3: 70.0}, "bote torcido"),
    ({2: 0.03, 3: 0.04}, {2: 0.0, 3: 0.0}, "plano"),
])
def test_anillos_de_siete_por_familias(q, fases, nombre):
    plg = cargar_plegamiento()
    x = anillo_plegado(7, q, fases) / 10.0 + 0.5
    celda = [10.0, 10.0, 10.0, 90.0, 90.0, 90.0]
    # the name does not depend on where the numbering starts or which way it runs
    for y in renumerados(x):
        Q, valores = plg.plegamiento(celda, y)
        assert plg.conformacion(7, Q, valores) == nombre


def cargar_plegamiento():
    sys.path.insert(0, str(HERRAMIENTAS))
    from anillos_herramientas import plegamiento
    return plegamiento


@pytest.mark.parametrize("solapa", [0, 1, 2, 3, 4])
@pytest.mark.parametrize("lado", [1, -1])
def test_seudorrotacion_de_un_sobre(solapa, lado):
    """An envelope with its flap at atom k: the torsion about the opposite bond is zero, so
    nu_(k+2) = tau_m cos(P + 144 k) = 0; tau_m is the largest torsion, and the flap on the
    other side turns P by 180 degrees."""
    plg = cargar_plegamiento()
    r = np.array([[1.2 * math.cos(2 * math.pi * j / 5), 1.2 * math.sin(2 * math.pi * j / 5), 0.0]
                  for j in range(5)])
    r[solapa, 2] = 0.55 * lado
    nu = plg.torsiones(r)
    P, tau = plg.pseudorrotacion(nu)
    assert nu[(solapa + 2) % 5] == pytest.approx(0, abs=1e-9)
    assert math.cos(math.radians(P + 144 * solapa)) == pytest.approx(0, abs=1e-9)
    assert tau == pytest.approx(np.abs(nu).max(), rel=0.08)
    otro = r.copy()
    otro[solapa, 2] = -otro[solapa, 2]
    P2, tau2 = plg.pseudorrotacion(plg.torsiones(otro))
    assert (P2 - P) % 360 == pytest.approx(180, abs=1e-6) and tau2 == pytest.approx(tau)


def test_seudorrotacion_de_la_ribosa():
    """Torsions of a C3'-endo ribose (an RNA A-form sugar, O4' C1' C2' C3' C4' in order):
    P = 18 degrees, tau_m = 38 degrees, the values built in."""
    plg = cargar_plegamiento()
    nu = np.array([38 * math.cos(math.radians(18 + 144 * (j - 2))) for j in range(5)])
    P, tau = plg.pseudorrotacion(nu)
    assert P == pytest.approx(18) and tau == pytest.approx(38)


# The conformations of examples/SOURCES.md in the tool's words.
NOMBRE = {"chair": "silla", "planar": "plano", "half-chair": "semisilla", "envelope": "sobre",
          "boat": "bote", "twist-boat": "bote torcido"}


def tabla_del_ejemplo():
    tabla = {}
    for linea in (RAIZ / "examples" / "SOURCES.md").read_text().splitlines():
        m = re.match(r"\| \d+ \| `([^`]+)` \| ([a-z-]+) \| ([\d.]+) \| (\d+) \|", linea)
        if m:
            tabla[m.group(1)] = (NOMBRE[m.group(2)], float(m.group(3)), float(m.group(4)))
    return tabla


def test_el_ejemplo_se_agrupa_por_conformaciones(tmp_path, ejecutar):
    tabla = tabla_del_ejemplo()
    csv_ = tmp_path / "grupos.csv"
    r = ejecutar("anillos-plot", DATOS / "ejemplo6.txt", DATOS / "ejemplo6_detalle.txt",
                 "--data", RAIZ / "examples" / "anillos6.txt", "--cutoff", "0.05",
                 "--clusters", csv_, "--output", tmp_path / "grupos.svg")
    assert r.returncode == 0, r.stderr
    with open(csv_, newline="") as archivo:
        filas = list(csv.DictReader(archivo))
    assert len(filas) == len(tabla) == 27
    for fila in filas:
        forma, Q, theta = tabla[fila["nombre"]]
        assert fila["conformacion"] == forma, fila
        assert float(fila["Q"]) == pytest.approx(Q, abs=0.006)
        if forma == "plano":
            assert fila["theta"] == ""
        else:
            assert float(fila["theta"]) == pytest.approx(theta, abs=0.5)
    # a pure cluster is named after its conformation, two of one name told apart by a letter;
    # a mixed one by its composition (cluster 6: two twist-boats and a half-chair)
    resumen = re.findall(r"grupo (\d+): (\d+) anillos?, representante (\S+), (.+)", r.stdout)
    assert len(resumen) == 8 and len({nombre for *_, nombre in resumen}) == 8
    for grupo, n, _, nombre in resumen:
        formas = [tabla[f["nombre"]][0] for f in filas if f["grupo"] == grupo]
        if len(set(formas)) == 1:
            assert re.sub(" [AB]$", "", nombre) == formas[0]
        else:
            partes = [parte.split(" ", 1) for parte in nombre.split(" + ")]
            assert {forma: int(k) for k, forma in partes} == \
                {forma: formas.count(forma) for forma in formas}
    assert resumen[5][3] == "2 bote torcido + 1 semisilla"
    imagen = (tmp_path / "grupos.svg").read_text()
    assert "grupo 6: 2 bote torcido + 1 semisilla (3)" in imagen
    assert "corte 0.05000 (elegido con --corte)" in imagen


def test_datos_que_no_son_los_del_informe(tmp_path, ejecutar):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    datos = tmp_path / "anillos.txt"
    datos.write_text("".join(n + ";10;10;10;90;90;90" + ";0.1" * 18 + "\n" for n in NOMBRES[:5]))
    r = ejecutar("anillos-plot", lista, informe, "--data", datos)
    assert r.returncode == 1
    assert "sus 5 anillos no son los 6 del informe" in r.stderr


def test_salidas_existentes_y_opciones(tmp_path, ejecutar):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    tabla = tmp_path / "grupos.csv"
    tabla.write_text("anterior\n")
    r = ejecutar("anillos-plot", lista, informe, "--clusters", tabla)
    assert r.returncode == 1 and r.stderr == \
        "anillos-plot: error: %s ya existe; no se sobrescribe (use --forzar)\n" % tabla
    assert tabla.read_text() == "anterior\n"
    r = ejecutar("anillos-plot", lista, informe, "--clusters", tabla, "--force")
    assert r.returncode == 0 and tabla.read_text().startswith("nombre,grupo\n")
    r = ejecutar("anillos-plot", lista, informe, "--cutoff", "poco")
    assert r.returncode == 2 and r.stderr.endswith(
        "anillos-plot: error: argumento -c/--corte/--cutoff: el corte es un número: 'poco'\n")


def test_tuberia_cerrada_acaba_sin_traza(tmp_path):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    proceso = subprocess.Popen([sys.executable, str(HERRAMIENTAS / "anillos-plot"), str(lista),
                                str(informe)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    proceso.stdout.close()      # as "| head" does once it has read enough
    error = proceso.stderr.read().decode()
    proceso.wait(timeout=60)
    assert "Traceback" not in error


def test_pares_sin_superposicion_se_avisan(tmp_path, ejecutar):
    lista, informe = escribir_resultados(
        tmp_path, NOMBRES, lambda i, j: 10000.0 if (i, j) == (1, 4) else distancia(i, j))
    r = ejecutar("anillos-plot", lista, informe)
    assert r.returncode == 0, r.stderr
    assert "anillos-plot: aviso: 1 par sin superposición (distancia 10000.00000)" in r.stderr
