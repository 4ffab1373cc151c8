# anillos-plot's picture, checked by what it holds: texts that do not run into each other,
# every ring or cluster named, the clusters' colours keyed.
import itertools

import numpy as np
import pytest
from scipy.spatial.distance import squareform

from conftest import cargar

plot = cargar("anillos-plot")

import matplotlib  # noqa: E402  (after the tool has chosen its back end)
from matplotlib.colors import to_hex  # noqa: E402


def conjunto(tamanos, semilla=3):
    """Distances of rings in clusters of the given sizes: 0.005 to 0.03 apart within a
    cluster, 0.2 to 0.6 between clusters; members of the clusters interleaved in ring order."""
    rng = np.random.default_rng(semilla)
    etiqueta = np.concatenate([np.full(n, k) for k, n in enumerate(tamanos)])
    rng.shuffle(etiqueta)
    L = len(etiqueta)
    entre = rng.uniform(0.2, 0.6, (len(tamanos), len(tamanos)))
    entre = (entre + entre.T) / 2
    D = np.where(etiqueta[:, None] == etiqueta[None, :], rng.uniform(0.005, 0.03, (L, L)),
                 entre[etiqueta[:, None], etiqueta[None, :]])
    D = np.triu(D, 1)
    D = (D + D.T).astype(np.float32)
    return D, ["COD%07d_C1-C2-C3-C4-C5-C6" % (1000000 + k) for k in range(L)], etiqueta


def figura_de(D, nombres, formas=None, corte=0.05):
    d = squareform(D, checks=False)
    Z, grupos, hojas, medoides, _ = plot.agrupar(d, len(D), "average", corte)
    plegados = None if formas is None else [(6, 0.5, {}, f) for f in formas]
    resumen = plot.resumir(grupos, medoides, plegados)
    return plot.figura(d, len(D), Z, hojas, nombres, grupos, resumen, "average", corte,
                       False), grupos


def textos(figura):
    """Every text that the figure shows, with its box on the canvas."""
    figura.canvas.draw()
    renderer = figura.canvas.get_renderer()
    vistos = []
    for t in figura.findobj(matplotlib.text.Text):
        if not t.get_visible() or not t.get_text().strip():
            continue
        caja = t.get_window_extent(renderer)
        if caja.width > 0 and caja.height > 0:
            vistos.append((t.get_text(), caja))
    return vistos


def solapes(vistos):
    malos = []
    for (a, ca), (b, cb) in itertools.combinations(vistos, 2):
        ancho = min(ca.x1, cb.x1) - max(ca.x0, cb.x0)
        alto = min(ca.y1, cb.y1) - max(ca.y0, cb.y0)
        if ancho > 0.5 and alto > 0.5:
            malos.append((a, b))
    return malos


@pytest.mark.parametrize("tamanos", [
    [1, 1],                     # two rings, each its own cluster
    [3, 2],
    [4, 3, 1],                  # eight rings
    [20, 12, 5, 2, 1],
    [40, 30, 20, 15, 10, 3, 1, 1],              # 120 rings, all named
    [150, 100, 60, 40, 30, 20, 10, 8, 5, 3, 1, 1],   # 428 rings: the medoids
])
def test_los_textos_no_se_solapan_y_todo_se_nombra(tamanos):
    D, nombres, _ = conjunto(tamanos)
    formas = ["silla" if k % 7 else "sobre" for k in range(len(nombres))]
    figura, grupos = figura_de(D, nombres, formas)
    vistos = textos(figura)
    assert solapes(vistos) == []
    contenido = [t for t, _ in vistos]
    assert any("longitud media de enlace" in t for t in contenido)   # the colour bar's unit
    assert "corte 0.05000 (por defecto: 0.05 longitudes medias de enlace)" in contenido
    G = int(grupos.max())
    assert G == len(tamanos)
    for g in range(1, G + 1):
        assert any(t.startswith("grupo %d: " % g) for t in contenido)
    if len(nombres) <= plot.MAX_NOMBRES:
        for nombre, g in zip(nombres, grupos):
            assert "%s [%d]" % (nombre, g) in contenido
    else:
        # one row per cluster, named by its number, name and size
        for g in range(1, G + 1):
            n = int(np.sum(grupos == g))
            assert any(t.startswith("%d: " % g) and t.endswith("(%d)" % n) for t in contenido)
    matplotlib.pyplot.close(figura)


def test_los_colores_de_los_grupos_tienen_clave():
    D, nombres, _ = conjunto([6, 4, 1, 1, 3])
    figura, grupos = figura_de(D, nombres)
    figura.canvas.draw()
    # the legend's keys, in cluster order
    leyenda = figura.legends[0]
    claves = {}
    for parche, texto_ in zip(leyenda.get_patches(), leyenda.get_texts()):
        if texto_.get_text().startswith("grupo "):
            g = int(texto_.get_text().split()[1].rstrip(":"))
            claves[g] = to_hex(parche.get_facecolor())
    G = int(grupos.max())
    assert sorted(claves) == list(range(1, G + 1))
    assert len(set(claves.values())) == G               # single-ring clusters too
    assert all(c != to_hex("0.55") for c in claves.values())
    # the strip beside the matrix: every ring's cell has its cluster's key colour
    tira = next(a for a in figura.axes if not a.axison and a.images)
    celdas = tira.images[0].get_array()
    hojas = plot.agrupar(squareform(D, checks=False), len(D), "average", 0.05)[2]
    for fila, hoja in enumerate(hojas):
        assert to_hex(celdas[fila, 0]) == claves[grupos[hoja]]
    # the dendrogram's links within one cluster are drawn in its colour
    dendro = figura.axes[0]
    colores_enlaces = {to_hex(c.get_color()[0]) for c in dendro.collections}
    multiples = {claves[g] for g in range(1, G + 1) if np.sum(grupos == g) > 1}
    assert multiples <= colores_enlaces
    matplotlib.pyplot.close(figura)


def test_muchos_grupos_sin_colores_repetidos():
    from anillos_herramientas import dibujo
    for G in (9, 18, 40):
        colores = [to_hex(c) for c in dibujo.paleta(G)]
        assert len(set(colores)) == G
        # no grey: the channels of every colour differ
        assert all(max(c) - min(c) > 0.1 for c in dibujo.paleta(G))


def test_un_grupo_mezclado_se_nombra_por_su_composicion():
    D, nombres, etiqueta = conjunto([7, 5])
    # the first cluster holds 4 chairs, 2 envelopes and a half-chair, the second 5 chairs
    primero = iter(["silla"] * 4 + ["sobre"] * 2 + ["semisilla"])
    formas = [next(primero) if e == 0 else "silla" for e in etiqueta]
    figura, grupos = figura_de(D, nombres, formas)
    contenido = [t for t, _ in textos(figura)]
    g_mezcla = grupos[list(etiqueta).index(0)]
    g_sillas = grupos[list(etiqueta).index(1)]
    assert "grupo %d: 4 silla + 2 sobre + 1 semisilla (7)" % g_mezcla in contenido
    assert "grupo %d: silla (5)" % g_sillas in contenido
    matplotlib.pyplot.close(figura)


def test_dos_grupos_de_un_nombre_se_distinguen():
    D, nombres, _ = conjunto([3, 3, 2])
    figura, grupos = figura_de(D, nombres, ["silla"] * len(nombres))
    contenido = [t for t, _ in textos(figura)]
    nombres_g = {t.split(": ")[1].rsplit(" (", 1)[0] for t in contenido if t.startswith("grupo ")}
    assert nombres_g == {"silla A", "silla B", "silla C"}
    matplotlib.pyplot.close(figura)
