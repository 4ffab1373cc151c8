#!/usr/bin/env bash
# Two builds of anillos (another processor family, another emulated processor) write the
# same bytes: on random sets of every ring size from 3 to 12 atoms, at the first start
# position and at all of them, every file written and the summary compared byte for byte.
#
# Usage: tests/plataformas/mismos_bytes.sh REFERENCE OTHER [RINGS PER SIZE]
#   REFERENCE, OTHER: an executable, or a command in one word (a wrapper script that
#   runs one under qemu-user). RINGS PER SIZE: 50 by default (1225 pairs a size).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)
referencia=$(realpath "$1")
otro=$(realpath "$2")
anillos_por_tamano=${3:-50}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallos=0
pares=0
for n in 3 4 5 6 7 8 9 10 11 12; do
  datos=$tmp/azar$n.txt
  python3 "$raiz/bench/generar_anillos.py" "$anillos_por_tamano" "$((2026 + n))" "$n" > "$datos"
  for posiciones in 1 "1-$n"; do
    for lado in referencia otro; do
      mkdir -p "$tmp/$lado/$n-$posiciones"
      ejecutable=$referencia
      [ "$lado" = otro ] && ejecutable=$otro
      (cd "$tmp/$lado/$n-$posiciones" &&
        OMP_NUM_THREADS=2 "$ejecutable" -n "$n" -s "$posiciones" -i "$datos" -o azar > resumen 2> /dev/null)
    done
    if ! diff -r "$tmp/referencia/$n-$posiciones" "$tmp/otro/$n-$posiciones" > /dev/null; then
      echo "N = $n, positions $posiciones: the files differ" >&2
      diff -rq "$tmp/referencia/$n-$posiciones" "$tmp/otro/$n-$posiciones" >&2 || true
      fallos=1
    fi
    pares=$((pares + anillos_por_tamano * (anillos_por_tamano - 1) / 2))
  done
done
[ "$fallos" -eq 0 ] || exit 1
echo "$2: the same bytes as $1 on $pares pairs, ring sizes 3 to 12, one and all start positions"
