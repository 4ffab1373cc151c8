# anillos-plot: clusters of rings from a distance list and its detail report, and the picture.
import csv

import pytest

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
    (["--method", "single"], [[0, 2, 4], [1, 3, 5]]),     # default cut: 0.7 of the top merge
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
        assert "Metodo: average" in r.stdout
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
    (lambda lista, informe: lista.write_text("0.10000\n" * 5), "5 lineas"),
    (lambda lista, informe: lista.write_text("0.10000\nx\n0.2\n"), "linea 2: no es una distancia"),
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


@pytest.mark.parametrize("imagen, cabecera", [("mapa.png", b"\x89PNG\r\n"), ("mapa.svg", b"<?xml")])
def test_la_imagen_se_escribe(tmp_path, ejecutar, imagen, cabecera):
    lista, informe = escribir_resultados(tmp_path, NOMBRES, distancia)
    r = ejecutar("anillos-plot", lista, informe, "--output", tmp_path / imagen)
    assert r.returncode == 0, r.stderr
    contenido = (tmp_path / imagen).read_bytes()
    assert contenido.startswith(cabecera) and len(contenido) > 1000
    if imagen.endswith(".svg"):
        assert b"anillo a 1 [" in contenido    # the names label the matrix
