# What the companion tools say: one format (`<program>: error: <message>`, argparse's own), in
# Spanish with accents where the locale is UTF-8 and in ASCII elsewhere, help and argparse's
# own errors included.
import re

import pytest

from conftest import RAIZ

# (tool, arguments, the last line of standard error in UTF-8, the same in ASCII, exit status)
CASOS = [
    ("anillos-cif", ["-n", "seis", "x.cif"],
     "anillos-cif: error: argumento -n/--atomos/--size: el tamaño del anillo es un número "
     "entero: 'seis'",
     "anillos-cif: error: argumento -n/--atomos/--size: el tamano del anillo es un numero "
     "entero: 'seis'", 2),
    ("anillos-cif", ["--tolerancia", "-1", "x.cif"],
     "anillos-cif: error: argumento -t/--tolerancia/--tolerance: la tolerancia es una "
     "distancia no negativa", None, 2),
    ("anillos-cif", ["-e", "C,H", "x.cif"],
     "anillos-cif: error: argumento -e/--elementos/--elements: el hidrógeno no forma parte de "
     "los anillos",
     "anillos-cif: error: argumento -e/--elementos/--elements: el hidrogeno no forma parte de "
     "los anillos", 2),
    ("anillos-cif", [], "anillos-cif: error: faltan los argumentos: CIF", None, 2),
    ("anillos-cif", ["--nada", "x.cif"], "anillos-cif: error: argumentos no reconocidos: --nada",
     None, 2),
    ("anillos-cif", ["no-existe.cif"], "anillos-cif: error: no se ha podido leer ninguna "
     "estructura", None, 1),
    ("anillos-plot", ["--metodo", "x", "a", "b"],
     "anillos-plot: error: argumento --metodo/--method: valor no válido: 'x' (elija entre "
     "'average', 'single', 'complete', 'weighted', 'centroid', 'median', 'ward')",
     "anillos-plot: error: argumento --metodo/--method: valor no valido: 'x' (elija entre "
     "'average', 'single', 'complete', 'weighted', 'centroid', 'median', 'ward')", 2),
    ("anillos-plot", ["a", "b", "-o", "mapa.jpg"],
     "anillos-plot: error: argumento -o/--salida/--output: la imagen debe terminar en .png, "
     ".svg o .pdf: 'mapa.jpg'", None, 2),
    ("anillos-plot", ["a", "b", "--corte"],
     "anillos-plot: error: argumento -c/--corte/--cutoff: falta el valor de la opción",
     "anillos-plot: error: argumento -c/--corte/--cutoff: falta el valor de la opcion", 2),
    ("anillos-plot", ["no-existe.txt", "b"],
     "anillos-plot: error: no-existe.txt: No such file or directory", None, 1),
]


@pytest.mark.parametrize("herramienta, argumentos, utf8, ascii_, estado", CASOS)
@pytest.mark.parametrize("locale", ["C.UTF-8", "C"])
def test_errores_en_los_dos_juegos_de_caracteres(tmp_path, ejecutar, herramienta, argumentos,
                                                 utf8, ascii_, estado, locale):
    r = ejecutar(herramienta, *argumentos, cwd=tmp_path, locale=locale)
    assert r.returncode == estado
    esperado = utf8 if locale == "C.UTF-8" else (ascii_ or utf8)
    assert r.stderr.splitlines()[-1] == esperado
    assert r.stderr.isascii() or locale != "C"


def test_el_resumen_concuerda_en_numero(tmp_path, ejecutar):
    # one file that is not a CIF: no structure read, one skipped
    malo = tmp_path / "malo.cif"
    malo.write_text("nada\n")
    for locale, esperado in [("C.UTF-8", "anillos-cif: 0 estructuras leídas, 1 omitida, "
                                         "0 anillos de 6 átomos"),
                             ("C", "anillos-cif: 0 estructuras leidas, 1 omitida, "
                                   "0 anillos de 6 atomos")]:
        r = ejecutar("anillos-cif", malo, locale=locale)
        assert esperado in r.stderr.splitlines()


@pytest.mark.parametrize("herramienta", ["anillos-cif", "anillos-plot"])
def test_ayuda_y_version(ejecutar, herramienta):
    ayuda = ejecutar(herramienta, "-h")
    assert ayuda.returncode == 0 and ayuda.stdout.startswith("uso: %s " % herramienta)
    for texto in ("argumentos:", "opciones:", "muestra esta ayuda y termina",
                  "muestra la versión y termina", "--salida", "--output", "--forzar",
                  "--force"):
        assert texto in ayuda.stdout
    assert ejecutar(herramienta, "--ayuda").stdout == ayuda.stdout
    ascii_ = ejecutar(herramienta, "--help", locale="C")
    assert ascii_.stdout.isascii() and "muestra la version y termina" in ascii_.stdout
    for opcion in ("-V", "--version"):
        version = ejecutar(herramienta, opcion)
        assert version.returncode == 0
        assert version.stdout == "%s %s\n" % (herramienta, cargar_version())


def cargar_version():
    import anillos_herramientas
    return anillos_herramientas.VERSION


def test_la_version_es_la_del_proyecto():
    proyecto = re.search(r"project\(anillos VERSION ([\d.]+)",
                         (RAIZ / "CMakeLists.txt").read_text()).group(1)
    assert cargar_version() == proyecto


def test_transliteracion():
    mensajes = cargar_mensajes()
    assert mensajes.ascii("¿Simetría u origen? Añádase 0.60 Å, ángulos × 3") == \
        "Simetria u origen? Anadase 0.60 A, angulos x 3"


def cargar_mensajes():
    from anillos_herramientas import mensajes
    return mensajes

