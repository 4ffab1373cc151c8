# Arrays of the wrong type, shape or contents are refused with a message, never converted
# silently and never a crash; normalize refuses what the reader refuses.
import numpy as np
import pytest

import anillos

ANILLO = np.zeros((6, 3), np.float32)
ANILLOS = np.zeros((4, 6, 3), np.float32)


def solo_lectura(a):
    a.setflags(write=False)
    return a


MALOS = [
    ("lista", lambda: anillos.pdist(ANILLOS.tolist()), TypeError, "array de NumPy"),
    ("float64", lambda: anillos.pdist(ANILLOS.astype(np.float64)), TypeError, "float32"),
    ("enteros", lambda: anillos.pdist(ANILLOS.astype(np.int32)), TypeError, "float32"),
    ("dos_ejes", lambda: anillos.pdist(ANILLOS[0]), ValueError, "(*, *, 3)"),
    ("cuatro_coordenadas", lambda: anillos.pdist(np.zeros((4, 6, 4), np.float32)), ValueError, "(*, *, 3)"),
    ("dos_atomos", lambda: anillos.pdist(np.zeros((4, 2, 3), np.float32)), ValueError, "3 átomos o más"),
    ("nan", lambda: anillos.pdist(np.full((4, 6, 3), np.nan, np.float32)), ValueError, "no finitos"),
    ("inicio_0", lambda: anillos.pdist(ANILLOS, starts=(0,)), ValueError, "entre 1 y 6"),
    ("inicio_7", lambda: anillos.pdist(ANILLOS, starts=(1, 7)), ValueError, "entre 1 y 6"),
    ("sin_inicios", lambda: anillos.pdist(ANILLOS, starts=()), ValueError, "al menos una"),
    ("inicio_real", lambda: anillos.pdist(ANILLOS, starts=(1.5,)), TypeError, "enteros"),
    ("hilos_0", lambda: anillos.pdist(ANILLOS, threads=0), ValueError, "threads"),
    ("out_forma", lambda: anillos.pdist(ANILLOS, out=np.empty(5, np.float32)), ValueError, "out"),
    ("out_tipo", lambda: anillos.pdist(ANILLOS, out=np.empty(6, np.float64)), ValueError, "out"),
    ("out_solo_lectura", lambda: anillos.pdist(ANILLOS, out=solo_lectura(np.empty(6, np.float32))), ValueError, "out"),
    ("out_a_saltos", lambda: anillos.pdist(ANILLOS, out=np.empty(12, np.float32)[::2]), ValueError, "out"),
    ("distance_formas", lambda: anillos.distance(ANILLO, np.zeros((5, 3), np.float32)), ValueError, "(6, 3)"),
    ("distance_float64", lambda: anillos.distance(ANILLO.astype(float), ANILLO), TypeError, "float32"),
    ("k_0", lambda: anillos.neighbors(ANILLOS, 0), ValueError, "k"),
    ("matriz_mal_contada", lambda: anillos.neighbors_from_matrix(np.zeros(5, np.float32), 2), ValueError, "L(L-1)/2"),
    ("matriz_2d", lambda: anillos.neighbors_from_matrix(np.zeros((3, 3), np.float32), 2), ValueError, "(*,)"),
    ("normalize_celda", lambda: anillos.normalize(np.ones(5, np.float32), ANILLO), ValueError, "(6,)"),
    ("normalize_pilas", lambda: anillos.normalize(np.ones((3, 6), np.float32), ANILLOS), ValueError, "(4, 6)"),
]


@pytest.mark.parametrize("llamada, error, fragmento", [m[1:] for m in MALOS], ids=[m[0] for m in MALOS])
def test_refused_with_a_message(llamada, error, fragmento):
    with pytest.raises(error) as e:
        llamada()
    assert fragmento in str(e.value)


def test_views_and_byte_orders_give_the_same_bits(ejemplo):
    _, r = ejemplo
    d = anillos.pdist(r)
    # A strided view and a big-endian copy hold the same values: accepted, same result.
    assert np.array_equal(anillos.pdist(np.asfortranarray(r)).view(np.uint32), d.view(np.uint32))
    assert np.array_equal(anillos.pdist(r.astype(">f4")).view(np.uint32), d.view(np.uint32))
    assert np.array_equal(anillos.pdist(r[::-1][::-1]).view(np.uint32), d.view(np.uint32))


CELDA = np.array([10, 11, 12, 90, 95, 100], np.float32)


@pytest.mark.parametrize("celda, fraccionarias, fragmento", [
    ([10, 11, 12, 90, 95, 190], None, "la celda no puede existir"),
    ([0, 11, 12, 90, 95, 100], None, "la celda no puede existir"),
    (None, np.full((6, 3), 0.1), "anillo degenerado"),
    (None, "lejos", "demasiado pequeño para su celda"),
    ([1e30, 1e30, 1e30, 90, 90, 90], None, "no se puede normalizar en precisión simple"),
])
def test_normalize_refuses_what_the_reader_refuses(ejemplo, celda, fraccionarias, fragmento):
    datos, _ = ejemplo
    c = datos.cells[0] if celda is None else np.array(celda, np.float32)
    if isinstance(fraccionarias, str):  # the ring thousands of cells away from the origin
        f = datos.frac[0] + np.float32(3000)
    else:
        f = datos.frac[0] if fraccionarias is None else np.array(fraccionarias, np.float32)
    fragmento = anillos._local(fragmento)
    with pytest.raises(ValueError, match=fragmento):
        anillos.normalize(c, f)
    # In a stack, the message names the ring.
    with pytest.raises(ValueError, match="^anillo 1: .*" + fragmento):
        anillos.normalize(np.stack([datos.cells[0], c]), np.stack([datos.frac[0], f]))


NUCLEO = [
    ("dos_atomos", lambda n: n.distance(np.zeros((2, 3), np.float32), np.zeros((2, 3), np.float32), [1])),
    ("inicio_fuera", lambda n: n.distance(ANILLO, ANILLO, [7])),
    ("sin_inicios", lambda n: n.pairs(ANILLOS, [], None, None, None, 0, None, None)),
    ("formas_distintas", lambda n: n.distance(ANILLO, np.zeros((5, 3), np.float32), [1])),
    ("hilos_0", lambda n: n.pairs(ANILLOS, [1], 0, None, None, 0, None, None)),
    ("destino_corto", lambda n: n.pairs(ANILLOS, [1], None, np.empty(2, np.float32), None, 0, None, None)),
    ("vecinos_sin_destino", lambda n: n.pairs(ANILLOS, [1], None, None, None, 2, None, None)),
    ("matriz_mal_contada", lambda n: n.neighbors_from_matrix(np.zeros(5, np.float32), 3, 2, np.empty(6, np.int32),
                                                             np.empty(6, np.float32))),
    ("capacidad_0", lambda n: n.read("x", 6, 0)),
    ("float64", lambda n: n.distance(ANILLO.astype(float), ANILLO, [1])),
]


@pytest.mark.parametrize("llamada", [m[1] for m in NUCLEO], ids=[m[0] for m in NUCLEO])
def test_the_core_called_directly_refuses_instead_of_crashing(llamada):
    from anillos import _nucleo
    with pytest.raises((ValueError, TypeError, IndexError)):
        llamada(_nucleo)
