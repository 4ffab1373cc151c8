#!/usr/bin/env bash
# Runs the tests of the companion tools anillos-cif and anillos-plot with Debian's Python: the
# pytest files given, or all of them.
set -euo pipefail
dir="$(cd "$(dirname "$0")" && pwd)"
# no bytecode or pytest cache written into the source tree
export PYTHONDONTWRITEBYTECODE=1
if [ $# -eq 0 ]; then set -- "$dir"; fi
exec /usr/bin/python3 -m pytest -q -p no:cacheprovider --rootdir "$dir" "$@"
