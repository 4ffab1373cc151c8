#!/usr/bin/env bash
# Runs an anillos executable on the bundled example (start positions 1 and 1..6) and compares
# both result files with the pinned ones, byte for byte. Usage: tests/ejemplo_fijado.sh EXECUTABLE
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
anillos=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
printf '6\n100\n1\n1\n%s\nexample_rings6__s1\n\n' "$raiz/examples/anillos6.txt" | "$anillos" > /dev/null
printf '6\n100\n6\n1 2 3 4 5 6\n%s\nexample_rings6__s1-6\n\n' "$raiz/examples/anillos6.txt" | "$anillos" > /dev/null
for f in example_rings6__s1.txt example_rings6__s1_detalle.txt example_rings6__s1-6.txt example_rings6__s1-6_detalle.txt; do
  cmp "$f" "$raiz/tests/data/expected/$f"
done
echo "$1: the pinned bytes"
