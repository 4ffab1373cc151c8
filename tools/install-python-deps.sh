#!/usr/bin/env bash
# Installs the Debian packages that the companion tools anillos-cif and anillos-plot and their
# tests need, when one is missing; prints nothing when all are present.
set -euo pipefail
"$(dirname "$0")/install-debian-packages.sh" python3-gemmi python3-scipy python3-matplotlib python3-numpy python3-pytest \
  python3-fastcluster
