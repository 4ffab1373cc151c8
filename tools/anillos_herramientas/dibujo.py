"""The pictures of anillos-plot: the distance matrix ordered by the dendrogram, with the
clusters keyed in a legend. The pictures are files, not terminal output: their Spanish keeps
its accents whatever the locale, and the names stay as the data file writes them.

Every text is placed after the axes are drawn, from their measured extents, so that the title,
the colour bar, the names and the legend never run into each other at any number of rings."""

import colorsys

import numpy as np


GRIS_ENLACES = "0.55"           # links that join two clusters (above the cut)
UNIDAD = "longitud media de enlace"
MAX_LEYENDA = 60                # legend lines; the CSV has every cluster
SEPARACION = 4.0                # points between two blocks of text


def matplotlib_sin_pantalla():
    import matplotlib
    matplotlib.use("Agg")
    matplotlib.rcParams["svg.hashsalt"] = "anillos"    # same SVG for the same input
    matplotlib.rcParams["svg.fonttype"] = "none"       # names stay text in the SVG
    matplotlib.rcParams["pdf.fonttype"] = 42           # and in the PDF
    import matplotlib.pyplot as plt
    return plt


def paleta(G):
    """G colours, none of them grey and none repeated: the 18 coloured ones of tab20 (the
    strong nine first, so that neighbouring clusters differ in hue), then hues spread around
    the wheel by the golden angle at three lightnesses."""
    import matplotlib
    tab20 = [matplotlib.colormaps["tab20"](k)[:3]
             for k in (0, 2, 4, 6, 8, 10, 12, 16, 18, 1, 3, 5, 7, 9, 11, 13, 17, 19)]
    if G <= len(tab20):
        return tab20[:G]
    colores = []
    for k in range(G):
        h = (k * 0.618033988749895) % 1.0
        luz = (0.45, 0.62, 0.32)[k % 3]
        colores.append(colorsys.hls_to_rgb(h, luz, 0.75))
    return colores


def colores_de_enlaces(Z, filas, color_de):
    """Colour of every link of the dendrogram: that of the cluster when all the leaves below
    it are of one cluster, the grey of the links otherwise."""
    L = len(filas)
    grupo = list(filas) + [None] * (L - 1)
    for k, (a, b) in enumerate(Z[:, :2].astype(int)):
        ga, gb = grupo[a], grupo[b]
        grupo[L + k] = ga if ga is not None and ga == gb else None

    def color(nodo):
        g = grupo[nodo]
        if g is None:
            return GRIS_ENLACES
        import matplotlib.colors
        return matplotlib.colors.to_hex(color_de[g])
    return color


def _caja(artista, renderer):
    return artista.get_window_extent(renderer)


def _union(cajas):
    from matplotlib.transforms import Bbox
    cajas = [c for c in cajas if c is not None and c.width > 0 and c.height > 0]
    return Bbox.union(cajas)


def mapa(D, orden, filas, etiquetas, titulo, leyenda, notas, Z=None, corte=None,
         color_de=None):
    """The figure of the matrix D (rows and columns in the order `orden`, the dendrogram Z on
    its left when given), a strip with each row's cluster colour, the names of the rows
    (`etiquetas`, or None), the colour bar with its unit above, the title on top, and under
    everything the legend: one coloured key per line of `leyenda` [(cluster, text)] and the
    lines of `notas`.

    filas: the cluster of each row of D; color_de: cluster -> colour."""
    plt = matplotlib_sin_pantalla()
    from matplotlib.patches import Patch, Rectangle
    from scipy.cluster.hierarchy import dendrogram

    L = len(orden)
    paso = 0.16 if L <= 80 else 0.12                    # inches per row with names
    letra = 6.0 if L <= 80 else 5.0
    lado = max(3.0, paso * L) if etiquetas is not None else 6.0
    ancho_d = 1.8
    figura = plt.figure(figsize=(ancho_d + 0.25 + lado + 0.4, lado + 0.6))
    # axes in inches from the lower left corner: dendrogram, strip, matrix, colour bar
    def eje(x, y, w, h):
        W, H = figura.get_size_inches()
        return figura.add_axes([x / W, y / H, w / W, h / H])
    eje_d = eje(0.1, 0.3, ancho_d, lado)
    eje_t = eje(0.1 + ancho_d + 0.03, 0.3, 0.12, lado)
    eje_m = eje(0.1 + ancho_d + 0.2, 0.3, lado, lado)
    eje_c = eje(0.1 + ancho_d + 0.2, 0.3 + lado + 0.15, lado, 0.12)

    orden = np.asarray(orden)
    if Z is not None and L > 1:
        dendrogram(Z, orientation="left", ax=eje_d, no_labels=True,
                   link_color_func=colores_de_enlaces(Z, filas, color_de))
        if corte is not None:
            eje_d.axvline(corte, color="0.3", linestyle="--", linewidth=0.8)
        eje_d.set_xlabel("distancia (%s)" % UNIDAD, fontsize=7)
        eje_d.tick_params(labelsize=6)
    else:
        eje_d.set_xticks([])
    eje_d.set_ylim(10 * L, 0)
    for borde in ("top", "right", "left"):
        eje_d.spines[borde].set_visible(False)
    eje_d.set_yticks([])

    # one cell per row in its cluster's colour: a cluster of one ring shows too
    tira = np.array([[color_de[filas[k]] for k in orden]]).transpose(1, 0, 2)
    eje_t.imshow(tira, aspect="auto", interpolation="nearest", extent=(0, 1, L, 0))
    eje_t.set_axis_off()

    imagen = eje_m.imshow(D[np.ix_(orden, orden)], origin="upper", extent=(0, L, L, 0),
                          aspect="auto", cmap="viridis", interpolation="nearest")
    inicio = 0
    for k in range(1, L + 1):
        if k == L or filas[orden[k]] != filas[orden[inicio]]:
            eje_m.add_patch(Rectangle((inicio, inicio), k - inicio, k - inicio, fill=False,
                                      edgecolor="white", linewidth=1.0))
            inicio = k
    if etiquetas is not None:
        marcas = np.arange(L) + 0.5
        nombres = [etiquetas[k] for k in orden]
        eje_m.set_yticks(marcas)
        eje_m.set_yticklabels(nombres, fontsize=letra)
        eje_m.yaxis.tick_right()
        eje_m.set_xticks(marcas)
        eje_m.set_xticklabels(nombres, fontsize=letra, rotation=90)
    else:
        eje_m.set_xticks([])
        eje_m.set_yticks([])

    barra = figura.colorbar(imagen, cax=eje_c, orientation="horizontal")
    barra.set_label("distancia (%s)" % UNIDAD, fontsize=7)
    eje_c.xaxis.set_ticks_position("top")
    eje_c.xaxis.set_label_position("top")
    eje_c.tick_params(labelsize=6)

    figura.canvas.draw()
    renderer = figura.canvas.get_renderer()
    ejes = [eje_d, eje_t, eje_m, eje_c]
    todo = _union([e.get_tightbbox(renderer) for e in ejes])
    transformar = figura.transFigure.inverted()
    puntos = figura.dpi / 72.0

    # the title above everything, centred on the matrix
    x_titulo = transformar.transform(((_caja(eje_m, renderer).x0 + _caja(eje_m, renderer).x1)
                                      / 2, 0))[0]
    y_titulo = transformar.transform((0, todo.y1 + SEPARACION * puntos))[1]
    figura.text(x_titulo, y_titulo, titulo, ha="center", va="bottom", fontsize=9)

    # the legend under everything, its coloured keys those of the dendrogram and the strip
    arriba = transformar.transform((todo.x0, todo.y0 - SEPARACION * puntos))
    claves = [Patch(facecolor=color_de[g], edgecolor="none") for g, _ in leyenda[:MAX_LEYENDA]]
    textos = [t for _, t in leyenda[:MAX_LEYENDA]]
    if len(leyenda) > MAX_LEYENDA:
        claves.append(Patch(facecolor="none", edgecolor="none"))
        textos.append("... y %d grupos más (todos en el CSV)" % (len(leyenda) - MAX_LEYENDA))
    for nota in notas:
        claves.append(Patch(facecolor="none", edgecolor="none"))
        textos.append(nota)
    if textos:
        figura.legend(claves, textos, loc="upper left", bbox_to_anchor=tuple(arriba),
                      fontsize=7, frameon=False, handlelength=1.2, handleheight=0.9,
                      borderaxespad=0.0, borderpad=0.0, labelspacing=0.25)
    return figura


def guardar(figura, ruta):
    """PNG, SVG or PDF by the name's ending, without a date, so that the same input gives the
    same file."""
    import matplotlib.pyplot as plt
    final = ruta.lower().rsplit(".", 1)[-1]
    metadatos = {"svg": {"Date": None}, "pdf": {"CreationDate": None}}.get(final,
                                                                           {"Software": None})
    figura.savefig(ruta, bbox_inches="tight", dpi=150, metadata=metadatos)
    plt.close(figura)
