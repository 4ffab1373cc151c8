#!/usr/bin/env bash
# Runs the tests of the Python module with Debian's Python: $1 the build's python/ folder
# (the package as the build assembles it), $2 the anillos executable to compare with, $3 one
# test file (by default all of them).
set -euo pipefail
dir="$(cd "$(dirname "$0")" && pwd)"
export PYTHONPATH="$1${PYTHONPATH:+:$PYTHONPATH}"
export ANILLOS_EXE="$2"
# no bytecode or pytest cache written into the source tree
export PYTHONDONTWRITEBYTECODE=1
# the messages with their accents, as a UTF-8 terminal shows them
export LC_ALL=C.UTF-8
exec /usr/bin/python3 -m pytest -q -p no:cacheprovider "${3:-$dir}"
