# read(): the program's reader, its numbers and every way a data file is refused.
import os

import numpy as np
import pytest

import anillos
from conftest import EJEMPLO, programa

BIEN = "r1;10;11;12;90;95;100;" + ";".join("%.4f" % v for v in
                                           (0.1, 0.0, 0.0, 0.15, 0.12, 0.01, 0.1, 0.24, 0.0,
                                            0.0, 0.24, 0.02, -0.05, 0.12, 0.0, 0.0, 0.0, 0.01)) + "\n"


def test_example():
    datos = anillos.read(EJEMPLO, 6)
    assert len(datos.names) == 27 and datos.names[0] == "COD1512116_O1-C16-C15-N-C18-C17"
    assert datos.cells.dtype == np.float32 and datos.cells.shape == (27, 6)
    assert datos.frac.dtype == np.float32 and datos.frac.shape == (27, 6, 3)
    primera = EJEMPLO.read_text().splitlines()[0].split(";")
    assert datos.cells[0].tolist() == [np.float32(v) for v in primera[1:7]]
    assert datos.frac[0].ravel().tolist() == [np.float32(v) for v in primera[7:25]]


def test_names_in_utf8_and_latin1(tmp_path):
    ruta = tmp_path / "nombres.txt"
    ruta.write_bytes(BIEN.replace("r1", "anillo_ñ").encode("utf-8") + BIEN.replace("r1", "ñu").encode("latin-1"))
    assert anillos.read(ruta, 6).names == ["anillo_ñ", "ñu"]


# Each bad file, with what its message must name: record and line where there is one.
MALOS = [
    ("vacio", "", "el archivo está vacío"),
    ("blanco", "  \n\n ", "solo contiene espacios en blanco"),
    ("sin_punto_y_coma", "nombre sin fin\n", "registro 1, línea 1"),
    ("incompleto", "r1;10;11;12;90;95;100;0.1;0.2\n", "registro 1 (anillo 'r1'), línea 1: el registro 1 tiene 2 coordenadas; con N = 6 se esperan 18"),
    ("numero_malo", BIEN + BIEN.replace("0.1500", "0.15x0"), "registro 2 (anillo 'r1'), línea 2"),
    ("celda_imposible", BIEN.replace(";90;95;100;", ";90;95;-100;"), "la celda no puede existir"),
    ("degenerado", "r1;10;10;10;90;90;90;" + ";".join(["0.1"] * 18) + "\n", "registro 1 (anillo 'r1')"),
    ("demasiados", BIEN * 3, "el archivo tiene más de 2 anillos"),
    ("nombre_largo", BIEN.replace("r1", "x" * 212), "registro 1, línea 1"),
    ("sin_separador", BIEN.replace(";0.1500;", ";0.1500 "), "falta el separador"),
    ("exponente_vacio", BIEN.replace("0.1500", "0.15e"), "exponente"),
    ("no_cabe", BIEN.replace("0.1500", "1e39"), "1e39"),
    ("sobrante", BIEN + "resto\n", "registro 2"),
]


@pytest.mark.parametrize("nombre, texto, fragmento", MALOS, ids=[m[0] for m in MALOS])
def test_every_refusal_carries_the_programs_message(tmp_path, nombre, texto, fragmento):
    ruta = tmp_path / f"{nombre}.txt"
    ruta.write_text(texto)
    with pytest.raises(ValueError) as e:
        anillos.read(ruta, 6, max=2)
    mensaje = str(e.value)
    assert anillos._local(fragmento) in mensaje and str(ruta) in mensaje
    assert not mensaje.startswith("\n") and "No se ha escrito" not in mensaje
    r = programa(ruta, 6, (1,), tmp_path / "res", "--max", "2")
    assert r.returncode == 1 and mensaje in r.stderr


def test_files_that_cannot_be_opened(tmp_path):
    with pytest.raises(FileNotFoundError, match="el archivo no existe"):
        anillos.read(tmp_path / "no_existe.txt", 6)
    with pytest.raises(IsADirectoryError):
        anillos.read(tmp_path, 6)
    if os.geteuid() != 0:
        cerrado = tmp_path / "cerrado.txt"
        cerrado.write_text(BIEN)
        cerrado.chmod(0)
        with pytest.raises(PermissionError):
            anillos.read(cerrado, 6)


@pytest.mark.parametrize("n, max, error", [(2, None, ValueError), (6, 0, ValueError), (6.0, None, TypeError),
                                            ("6", None, TypeError)])
def test_bad_parameters(n, max, error):
    with pytest.raises(error):
        anillos.read(EJEMPLO, n, max)


def test_ring_size_must_match_the_file():
    with pytest.raises(ValueError, match="registro"):
        anillos.read(EJEMPLO, 5)


def test_max_holds_exactly():
    assert len(anillos.read(EJEMPLO, 6, max=27).names) == 27
    with pytest.raises(ValueError, match=anillos._local("más de 26 anillos")):
        anillos.read(EJEMPLO, 6, max=26)
