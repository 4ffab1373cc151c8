"""The pictures of a large set, where no matrix of every ring can be drawn: the cluster sizes,
the puckering map of every ring coloured by cluster, and a gallery of the medoids drawn as
rings. Texts stay clear of each other: the layout engine places the titles and labels, and
long names are shortened."""

import math

import numpy as np

from .dibujo import matplotlib_sin_pantalla
from .plegamiento import CASQUETE, CINTURON, PASO_7, PLANO, cartesianas

MAX_BARRAS = 40                 # clusters in the size chart
MAX_COLOREADOS = 18             # clusters with a colour of their own in the map
MAX_GALERIA = 24                # medoids in the gallery
LARGO_NOMBRE = 34               # characters of a name in a small panel


def corto(texto, largo=LARGO_NOMBRE):
    return texto if len(texto) <= largo else texto[:largo - 1] + "…"


def _nombre(r, nombres):
    return r["nombre"] if r["nombre"] is not None else nombres[r["medoide"]]


def mayores(resumen, maximo):
    """The largest clusters, largest first (then by number)."""
    return sorted(resumen, key=lambda r: (-len(r["miembros"]), r["grupo"]))[:maximo]


def tamanos(resumen, nombres, color_de, titulo):
    """A bar per cluster (the MAX_BARRAS largest): its size, its colour and its name."""
    plt = matplotlib_sin_pantalla()
    elegidos = mayores(resumen, MAX_BARRAS)
    alto = 1.2 + 0.22 * len(elegidos)
    figura, eje = plt.subplots(figsize=(8.0, alto), layout="constrained")
    y = np.arange(len(elegidos))
    n = np.array([len(r["miembros"]) for r in elegidos])
    eje.barh(y, n, color=[color_de[r["grupo"]] for r in elegidos], height=0.7)
    eje.set_yticks(y)
    eje.set_yticklabels(["grupo %d: %s" % (r["grupo"], corto(_nombre(r, nombres), 48))
                         for r in elegidos], fontsize=7)
    eje.invert_yaxis()
    if n.max() > 50 * max(n.min(), 1):
        eje.set_xscale("log")
    eje.set_xlim(right=n.max() * (3.0 if eje.get_xscale() == "log" else 1.15))
    for k, v in enumerate(n):
        eje.text(v, k, " %d" % v, va="center", ha="left", fontsize=6)
    eje.set_xlabel("anillos en el grupo", fontsize=8)
    eje.tick_params(axis="x", labelsize=7)
    parte = "" if len(elegidos) == len(resumen) else \
        " (los %d mayores de %d)" % (len(elegidos), len(resumen))
    eje.set_title("%s: tamaño de los grupos%s" % (titulo, parte), fontsize=9)
    return figura


def _zonas_de_seis(eje):
    """The conformation zones of the six-ring sphere on the (phi, theta) map."""
    for theta in (CASQUETE, CINTURON, 180 - CINTURON, 180 - CASQUETE):
        eje.axhline(theta, color="0.5", linewidth=0.6, linestyle="--")
    for phi in range(0, 361, 30):
        eje.axvline(phi, color="0.8" if phi % 60 else "0.65", linewidth=0.5, linestyle=":")
    zonas = [(CASQUETE / 2, "silla"), ((CASQUETE + CINTURON) / 2, "sobre / semisilla"),
             (90, "bote / bote torcido"), (180 - (CASQUETE + CINTURON) / 2, "sobre / semisilla"),
             (180 - CASQUETE / 2, "silla invertida")]
    for theta, nombre in zonas:
        eje.text(1.01, theta, nombre, transform=eje.get_yaxis_transform(), fontsize=6,
                 va="center", ha="left", color="0.3")


def mapa_de_plegamiento(plegados, grupos, resumen, color_de, titulo):
    """Every ring on its puckering map, coloured by cluster (the MAX_COLOREADOS largest; the
    rest grey): six-rings phi against theta, the usual projection of the Cremer-Pople sphere,
    with the conformation zones; seven-rings the phase of the larger wave against the share of
    the boat wave; other sizes the pseudorotation wheel (phi2, q2)."""
    plt = matplotlib_sin_pantalla()
    N = plegados[0][0]
    Q = np.array([p[1] for p in plegados])
    puckered = Q >= PLANO
    polar = N not in (6, 7)
    figura = plt.figure(figsize=(8.5, 5.6) if not polar else (7.0, 7.0), layout="constrained")
    eje = figura.add_subplot(projection="polar" if polar else None)
    if N == 6:
        x = np.array([p[2]["phi2"] for p in plegados])
        y = np.array([p[2]["theta"] for p in plegados])
        nombres_ejes = ("phi (grados)", "theta (grados)")
    elif N == 7:
        q2 = np.array([p[2]["q2"] for p in plegados])
        q3 = np.array([p[2]["q3"] for p in plegados])
        x = np.where(q3 >= q2, [p[2]["phi3"] for p in plegados], [p[2]["phi2"] for p in plegados])
        y = np.degrees(np.arctan2(q2, q3))
        nombres_ejes = ("fase de la onda mayor: phi3 (familia silla) o phi2 (familia bote), "
                        "grados", "atan(q2/q3) (grados): silla abajo de 45, bote arriba")
    else:
        x = np.radians([p[2]["phi2"] for p in plegados])
        y = np.array([p[2]["q2"] for p in plegados])
        nombres_ejes = (None, None)
    coloreados = {r["grupo"] for r in mayores(resumen, MAX_COLOREADOS)}
    resto = puckered & ~np.isin(grupos, list(coloreados))
    tamano = 4 if len(plegados) < 5000 else 1
    if resto.any():
        eje.scatter(x[resto], y[resto], s=tamano, color="0.7", linewidths=0, rasterized=True,
                    label="otros grupos (%d anillos)" % int(resto.sum()))
    for r in sorted(resumen, key=lambda r: r["grupo"]):
        if r["grupo"] not in coloreados:
            continue
        sel = puckered & (grupos == r["grupo"])
        if sel.any():
            eje.scatter(x[sel], y[sel], s=tamano + 2, color=color_de[r["grupo"]], linewidths=0,
                        rasterized=True, label="grupo %d: %s (%d)" % (
                            r["grupo"], corto(r["nombre"] or "", 40), len(r["miembros"])))
    if N == 6:
        _zonas_de_seis(eje)
        eje.set_xlim(0, 360)
        eje.set_ylim(180, 0)
        eje.set_xticks(range(0, 361, 60))
    elif N == 7:
        eje.axhline(45, color="0.5", linewidth=0.6, linestyle="--")
        for phi in np.arange(0, 361, PASO_7):
            eje.axvline(phi, color="0.8", linewidth=0.4, linestyle=":")
        eje.set_xlim(0, 360)
        eje.set_ylim(0, 90)
    if nombres_ejes[0]:
        eje.set_xlabel(nombres_ejes[0], fontsize=8)
        eje.set_ylabel(nombres_ejes[1], fontsize=8)
    eje.tick_params(labelsize=7)
    planos = int((~puckered).sum())
    nota = "" if not planos else " (%d planos, Q < %.1f, no aparecen)" % (planos, PLANO)
    eje.set_title("%s: plegamiento de Cremer y Pople%s" % (titulo, nota), fontsize=9)
    # the key under the figure, clear of the axes and their labels
    figura.legend(loc="upper center", bbox_to_anchor=(0.5, 0.0), ncols=2, fontsize=7,
                  markerscale=3, frameon=False)
    return figura


def marco_del_anillo(r):
    """Cartesian ring in its own frame: centred, z along the mean-plane normal, x towards
    atom 1."""
    r = r - r.mean(axis=0)
    N = len(r)
    fase = 2 * math.pi * np.arange(N) / N
    normal = np.cross(np.sin(fase) @ r, np.cos(fase) @ r)
    normal /= np.linalg.norm(normal)
    x = r[0] - (r[0] @ normal) * normal
    x /= np.linalg.norm(x)
    y = np.cross(normal, x)
    return r @ np.column_stack([x, y, normal])


def galeria(anillos, resumen, nombres, color_de, titulo):
    """The medoids of the MAX_GALERIA largest clusters drawn as rings: seen from above the
    mean plane and edge-on, on one scale, each under its cluster's number, name and size."""
    plt = matplotlib_sin_pantalla()
    elegidos = mayores(resumen, MAX_GALERIA)
    columnas = min(4, len(elegidos))
    filas = math.ceil(len(elegidos) / columnas)
    figura = plt.figure(figsize=(2.3 * columnas, 2.6 * filas + 0.4), layout="constrained")
    celdas = figura.subfigures(filas, columnas, squeeze=False)
    marcos = [marco_del_anillo(cartesianas(*anillos[r["medoide"]])) for r in elegidos]
    radio = max(np.abs(m[:, :2]).max() for m in marcos) * 1.15
    for k, celda in enumerate(celdas.ravel()):
        if k >= len(elegidos):
            continue
        r, m = elegidos[k], marcos[k]
        arriba, lado = celda.subplots(2, 1, height_ratios=[2.2, 1.0])
        cerrado = np.vstack([m, m[:1]])
        color = color_de[r["grupo"]]
        for eje, (a, b) in ((arriba, (0, 1)), (lado, (0, 2))):
            eje.plot(cerrado[:, a], cerrado[:, b], color=color, linewidth=1.2)
            eje.scatter(m[:, a], m[:, b], s=9, color=color, zorder=3)
            eje.scatter(m[:1, a], m[:1, b], s=16, facecolors="none", edgecolors="black",
                        linewidths=0.6, zorder=4)
            eje.set_xlim(-radio, radio)
            eje.set_aspect("equal")
            eje.set_xticks([])
            eje.set_yticks([])
        arriba.set_ylim(-radio, radio)
        lado.set_ylim(-radio / 2.2, radio / 2.2)
        celda.suptitle("grupo %d (%d)\n%s" % (r["grupo"], len(r["miembros"]),
                                               corto(_nombre(r, nombres), 28)), fontsize=6)
    parte = "" if len(elegidos) == len(resumen) else \
        " (los %d grupos mayores)" % len(elegidos)
    figura.suptitle("%s: los medoides desde arriba y de canto%s; círculo: átomo 1"
                    % (titulo, parte), fontsize=8)
    return figura
