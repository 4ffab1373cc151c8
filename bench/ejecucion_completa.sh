#!/usr/bin/env bash
# Whole runs of the real executable on generated rings: one thread against every core.
# Checks that both runs write the same bytes and prints pairs per second and the
# parallel efficiency (speed-up divided by the number of threads).
#
# Usage: bench/ejecucion_completa.sh [RINGS=300] [START_POSITIONS=1]   (after building build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
anillos=${ANILLOS:-build/release/anillos}
n=${1:-300}
inicios=${2:-1}
hilos=${HILOS:-$(nproc)}
[ -x "$anillos" ] || { echo "build first: cmake --workflow --preset release" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bench/generar_anillos.py "$n" > "$tmp/anillos.txt"
posiciones=$(seq -s ' ' 1 "$inicios")
pares=$(( n * (n - 1) / 2 ))

ejecutar() {  # $1 threads, $2 base name; prints seconds
  local t0 t1
  t0=$(date +%s.%N)
  printf '6\n%d\n%d\n%s\n%s\n%s\n\n' "$n" "$inicios" "$posiciones" "$tmp/anillos.txt" "$tmp/$2" |
    OMP_NUM_THREADS=$1 "$anillos" > "$tmp/$2.consola"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}

t1=$(ejecutar 1 uno)
tn=$(ejecutar "$hilos" todos)
for f in .txt _detalle.txt .consola; do
  cmp -s "$tmp/uno$f" "$tmp/todos$f" || { echo "DIFFERENT OUTPUT: uno$f vs todos$f" >&2; exit 1; }
done
awk -v p="$pares" -v t1="$t1" -v tn="$tn" -v h="$hilos" -v n="$n" -v s="$inicios" 'BEGIN {
  printf "rings %d, start positions %d, pairs %d\n", n, s, p
  printf "1 thread:   %8.3f s  %10.1f pairs/s\n", t1, p / t1
  printf "%d threads: %8.3f s  %10.1f pairs/s\n", h, tn, p / tn
  printf "speed-up %.2f, parallel efficiency %.3f; outputs identical\n", t1 / tn, t1 / tn / h
}'
