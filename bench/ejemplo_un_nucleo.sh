#!/usr/bin/env bash
# Pairs per second on one core for the bundled example with all six start positions (351
# pairs), best of several runs. With ANTES=<another executable> both are timed in the same run.
#
# Usage: bench/ejemplo_un_nucleo.sh [RUNS=10]   (after building build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
anillos=$(realpath "${ANILLOS:-build/release/anillos}")
veces=${1:-10}
nucleo=${NUCLEO:-0}
ejemplo=$(realpath examples/anillos6.txt)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

medir() {  # $1 executable; prints the best pairs per second
  local mejor=0 t0 t1
  for ((v = 0; v < veces; ++v)); do
    rm -f "$tmp"/r.txt "$tmp"/r_detalle.txt
    t0=$(date +%s.%N)
    (cd "$tmp" && printf '6\n100\n6\n1 2 3 4 5 6\n%s\nr\n\n' "$ejemplo" | OMP_NUM_THREADS=1 taskset -c "$nucleo" "$1" > /dev/null)
    t1=$(date +%s.%N)
    mejor=$(awk -v a="$t0" -v b="$t1" -v m="$mejor" 'BEGIN { r = 351 / (b - a); print (r > m ? r : m) }')
  done
  echo "$mejor"
}

ahora=$(medir "$anillos")
printf '%s: %.0f pairs/s\n' "$anillos" "$ahora"
if [ -n "${ANTES:-}" ]; then
  antes=$(medir "$(realpath "$ANTES")")
  printf '%s: %.0f pairs/s\nratio %.2f\n' "$ANTES" "$antes" "$(awk -v a="$ahora" -v b="$antes" 'BEGIN { print a / b }')"
fi
