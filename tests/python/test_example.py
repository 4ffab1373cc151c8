# The example of examples/: CIF files to named clusters, as the README shows it.
import re
import subprocess
import sys

from conftest import RAIZ


def test_cif_to_named_clusters():
    cifs = sorted((RAIZ / "examples" / "cif").glob("*.cif"))
    r = subprocess.run([sys.executable, str(RAIZ / "examples" / "agrupar_cif.py"), *map(str, cifs)],
                       capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    assert re.match(r"\d+ rings, \d+ pairs, \d+ clusters at 0.05 mean bond lengths", r.stdout)
    # At this cut every cluster holds one conformation.
    grupos = re.findall(r"^cluster \d+: \d+ rings? \((.*)\)", r.stdout, re.M)
    assert grupos and all("," not in g for g in grupos)
    # 1,4-dioxane is a chair, 4-chloroaniline flat.
    assert re.search(r"COD7200842_\S+\s+silla", r.stdout) and re.search(r"COD1520159_\S+\s+plano", r.stdout)
