"""Ring puckering: the Cremer-Pople coordinates (J. Am. Chem. Soc. 97, 1354, 1975), the
pseudorotation phase and amplitude of five-membered rings (Altona and Sundaralingam,
J. Am. Chem. Soc. 94, 8205, 1972) and the name of the conformation.

Rings come as a cell (a, b, c, alpha, beta, gamma; degrees) and N x 3 fractional coordinates
in ring order; amplitudes are in the length unit of the cell."""

import math

import numpy as np

PLANO = 0.1                     # A: a ring of smaller total puckering amplitude Q is planar

# Six-rings on the Cremer-Pople sphere: chairs at the poles (theta below 22.5 degrees, or
# above 157.5), boats and twist-boats on the equatorial belt (67.5 to 112.5), envelopes and
# half-chairs in between; phi then tells envelope and boat (phi near a multiple of 60 degrees:
# a mirror plane through two opposite atoms) from half-chair and twist-boat (near 30 + 60k:
# a two-fold axis through two opposite bonds).
CASQUETE, CINTURON = 22.5, 67.5

# Seven-rings: the m = 3 wave (signs + - + - - + -) is the chair and twist-chair family, the
# m = 2 wave (+ - - + + - -) the boat and twist-boat family; the larger amplitude of the two
# says which. Along each family's pseudorotation circle the forms with a mirror plane through
# one atom (chair, boat) lie at phi_m = k 180/7 degrees, those with a two-fold axis through
# one atom (twist-chair, twist-boat) halfway between; a ring takes the name of the nearer.
PASO_7 = 180.0 / 7.0

CONFORMACIONES = {
    5: ("plano", "sobre", "torcido"),
    6: ("plano", "silla", "sobre", "semisilla", "bote", "bote torcido"),
    7: ("plano", "silla", "silla torcida", "bote", "bote torcido"),
}


def ortogonalizar(celda):
    """Fractional -> Cartesian matrix, a along x and b in the xy plane."""
    a, b, c = celda[:3]
    al, be, ga = (math.radians(v) for v in celda[3:])
    cy = (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)
    return np.array([[a, b * math.cos(ga), c * math.cos(be)],
                     [0.0, b * math.sin(ga), c * cy],
                     [0.0, 0.0, c * math.sqrt(1 - math.cos(be) ** 2 - cy ** 2)]])


def cartesianas(celda, x):
    return np.asarray(x, dtype=float) @ ortogonalizar(celda).T


def plegamiento(celda, x):
    """Cremer-Pople puckering coordinates of a ring.

    Returns Q and the dictionary of the general set: q_m and phi_m (degrees, 0 to 360) for
    m = 2 .. (N-1)/2, and for even N the signed q_{N/2}; for six-rings also theta (degrees,
    0 to 180), for five-rings also the pseudorotation P and tau_m (degrees). Atom j of the
    record is atom j + 1 of the paper, whose mean-plane normal R' x R'' fixes the sign of z."""
    r = cartesianas(celda, x)
    r -= r.mean(axis=0)
    N = len(r)
    fase = 2 * math.pi * np.arange(N) / N
    normal = np.cross(np.sin(fase) @ r, np.cos(fase) @ r)
    z = r @ (normal / np.linalg.norm(normal))
    valores = {}
    for m in range(2, (N - 1) // 2 + 1):
        c = math.sqrt(2 / N) * float(z @ np.cos(m * fase))
        s = -math.sqrt(2 / N) * float(z @ np.sin(m * fase))
        valores["q%d" % m] = math.hypot(c, s)
        valores["phi%d" % m] = math.degrees(math.atan2(s, c)) % 360.0
    if N % 2 == 0:
        valores["q%d" % (N // 2)] = float(z @ np.cos(math.pi * np.arange(N))) / math.sqrt(N)
    Q = float(np.linalg.norm(z))
    if N == 6:
        valores["theta"] = math.degrees(math.atan2(valores["q2"], valores["q3"]))
    if N == 5:
        valores["P"], valores["tau_m"] = pseudorrotacion(torsiones(r))
    return Q, valores


def torsiones(r):
    """Endocyclic torsion angles (degrees, IUPAC sign): nu_j about the bond from atom j to
    atom j + 1, with atoms j - 1 and j + 2 at its ends."""
    N = len(r)
    nu = []
    for j in range(N):
        a, b, c, d = (r[(j + k) % N] for k in (-1, 0, 1, 2))
        b1, b2, b3 = b - a, c - b, d - c
        n1, n2 = np.cross(b1, b2), np.cross(b2, b3)
        nu.append(math.degrees(math.atan2(np.linalg.norm(b2) * float(b1 @ n2), float(n1 @ n2))))
    return np.array(nu)


def pseudorrotacion(nu):
    """Phase P and amplitude tau_m of a five-ring from its torsions, the least-squares form
    of nu_j = tau_m cos(P + 144 (j - 2)) degrees: nu_0 about the bond of atoms 1 and 2 of the
    record, so that a furanose written O4', C1', C2', C3', C4' gets the usual P (C3'-endo
    near 18, C2'-endo near 162)."""
    k = np.radians(144.0 * (np.arange(5) - 2))
    a = 0.4 * float(nu @ np.cos(k))
    b = -0.4 * float(nu @ np.sin(k))
    return math.degrees(math.atan2(b, a)) % 360.0, math.hypot(a, b)


def _cerca(angulo, paso, tolerancia):
    resto = angulo % paso
    return min(resto, paso - resto) < tolerancia


def conformacion(N, Q, valores):
    """Name of the conformation from the usual regions of the Cremer-Pople coordinates:
    planar below Q = PLANO; five-rings envelope near phi2 = 36k degrees and twist near
    18 + 36k; six-rings by the zones of the sphere above; seven-rings chair, twist-chair,
    boat or twist-boat; four-rings and larger rings only planar or puckered."""
    if N == 3 or Q < PLANO:
        return "plano"
    if N == 5:
        return "sobre" if _cerca(valores["phi2"], 36.0, 9.0) else "torcido"
    if N == 6:
        theta = min(valores["theta"], 180.0 - valores["theta"])
        if theta < CASQUETE:
            return "silla"
        espejo = _cerca(valores["phi2"], 60.0, 15.0)
        if theta < CINTURON:
            return "sobre" if espejo else "semisilla"
        return "bote" if espejo else "bote torcido"
    if N == 7:
        if valores["q3"] >= valores["q2"]:
            return "silla" if _cerca(valores["phi3"], PASO_7, PASO_7 / 4) else "silla torcida"
        return "bote" if _cerca(valores["phi2"], PASO_7, PASO_7 / 4) else "bote torcido"
    return "plegado"


def columnas_de_plegamiento(N):
    """The CSV columns of the puckering coordinates of an N-ring."""
    if N == 5:
        return ["q2", "phi2", "P", "tau_m"]
    if N == 6:
        return ["Q", "theta", "phi"]
    columnas = ["Q"]
    for m in range(2, (N - 1) // 2 + 1):
        columnas += ["q%d" % m, "phi%d" % m]
    if N % 2 == 0 and N > 4:
        columnas.append("q%d" % (N // 2))
    return columnas


ANGULOS = ("theta", "phi", "P")         # besides phi2, phi3, ...: meaningless on a planar ring


def fila_de_plegamiento(N, Q, valores):
    """The CSV cells: amplitudes with 4 decimals, angles with 2; the angles of a planar ring
    (Q below PLANO) are left empty."""
    nombres = {"Q": Q, "phi": valores.get("phi2")}
    fila = []
    for columna in columnas_de_plegamiento(N):
        v = nombres[columna] if columna in nombres else valores[columna]
        if columna.startswith(("Q", "q")):
            fila.append("%.4f" % v)
        elif Q < PLANO and (columna in ANGULOS or columna.startswith("phi")):
            fila.append("")
        else:
            fila.append("%.2f" % v)
    return fila
