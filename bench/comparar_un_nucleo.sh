#!/usr/bin/env bash
# Pairs per second on one core, whole runs on generated rings, at 1 and 6 start positions:
# another executable (ANTES=, e.g. an older commit's build), the x87 path (ANILLOS_ESCALAR=1)
# and the lanes, interleaved in one run, best of several. The x87 path and the lanes must
# write the same bytes (checked).
#
# Usage: bench/comparar_un_nucleo.sh [RINGS=200] [RUNS=3]   (after building build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
anillos=$(realpath "${ANILLOS:-build/release/anillos}")
n=${1:-200}
veces=${2:-3}
nucleo=${NUCLEO:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bench/generar_anillos.py "$n" > "$tmp/anillos.txt"
pares=$(( n * (n - 1) / 2 ))
fijar=()
[ -n "$nucleo" ] && fijar=(taskset -c "$nucleo")

ejecutar() {  # $1 executable, $2 start positions, $3 base name, $4 ANILLOS_ESCALAR; prints seconds
  local t0 t1 posiciones
  posiciones=$(seq -s ' ' 1 "$2")
  rm -f "$tmp/$3.txt" "$tmp/$3_detalle.txt"
  t0=$(date +%s.%N)
  printf '6\n%d\n%d\n%s\n%s\n%s\n\n' "$n" "$2" "$posiciones" "$tmp/anillos.txt" "$tmp/$3" |
    ANILLOS_ESCALAR=$4 OMP_NUM_THREADS=1 "${fijar[@]}" "$1" > "$tmp/$3.consola"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}

for inicios in 1 6; do
  declare -A mejor=()
  for ((v = 0; v < veces; ++v)); do
    caminos=(escalar carriles)
    [ -n "${ANTES:-}" ] && caminos=(antes "${caminos[@]}")
    for c in "${caminos[@]}"; do
      case $c in
        antes) t=$(ejecutar "$(realpath "$ANTES")" "$inicios" antes 0) ;;
        escalar) t=$(ejecutar "$anillos" "$inicios" escalar 1) ;;
        carriles) t=$(ejecutar "$anillos" "$inicios" carriles 0) ;;
      esac
      if [ -z "${mejor[$c]:-}" ] || awk -v t="$t" -v m="${mejor[$c]}" 'BEGIN { exit !(t < m) }'; then mejor[$c]=$t; fi
    done
  done
  for f in .txt _detalle.txt .consola; do
    cmp -s "$tmp/escalar$f" "$tmp/carriles$f" || { echo "DIFFERENT OUTPUT: escalar$f vs carriles$f" >&2; exit 1; }
  done
  linea="rings $n, start positions $inicios, pairs $pares, one core:"
  for c in antes escalar carriles; do
    [ -n "${mejor[$c]:-}" ] && linea+=$(awk -v p="$pares" -v t="${mejor[$c]}" -v c="$c" 'BEGIN { printf "  %s %.0f pairs/s", c, p / t }')
  done
  [ -n "${mejor[antes]:-}" ] &&
    linea+=$(awk -v a="${mejor[antes]}" -v b="${mejor[carriles]}" 'BEGIN { printf "  (lanes / antes %.2f)", a / b }')
  echo "$linea"
  unset mejor
done
