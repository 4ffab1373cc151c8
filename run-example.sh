#!/usr/bin/env bash
# Builds anillos and runs it on the bundled example: 27 six-membered rings from the COD.
# The results are written to build/example/anillos6.txt and build/example/anillos6_detalle.txt.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target anillos
mkdir -p build/example
rm -f build/example/anillos6.txt build/example/anillos6_detalle.txt
cd build/example
# N = 6 atoms, room for 100 rings, all six start positions, then the data file and the base name.
printf '6\n100\n6\n1\n2\n3\n4\n5\n6\n../../examples/anillos6.txt\nanillos6\n\n' | ../release/anillos
echo
echo "Lista de distancias: build/example/anillos6.txt"
echo "Informe detallado:   build/example/anillos6_detalle.txt"
