#!/usr/bin/env bash
# What checkpoints cost: whole runs of anillos on the same generated rings without checkpoints
# (--punto-control 0) and with one every INTERVAL minutes (many more than a real run takes, so
# that their cost stands out of the noise), run in turns. Prints the median time of each, the
# cost of one checkpoint (the difference over the checkpoints taken) and what that cost is at
# the default interval of 5 minutes, as a part of the run. Every run's files are compared with
# the first. Ratios only hold within one run of this script: on a shared machine measure them
# together.
#
# Usage: bench/punto_control.sh [RINGS=1500] [INTERVAL=0.005] [ROUNDS=3]   (after building build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
anillos=${ANILLOS:-build/release/anillos}
n=${1:-1500} intervalo=${2:-0.005} vueltas=${3:-3}
[ -x "$anillos" ] || { echo "build first: cmake --workflow --preset release" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bench/generar_anillos.py "$n" > "$tmp/anillos.txt"
# Every file that a checkpoint covers, the nearest rings included.
opciones=(-s 1-6 -i "$tmp/anillos.txt" --matriz-npy --detalle-npy -k 10 -q)

segundos() {  # $1 folder, the rest: options; prints the wall time
  mkdir -p "$tmp/$1"
  local t0 t1
  t0=$(date +%s.%N)
  (cd "$tmp/$1" && "$OLDPWD/$anillos" "${opciones[@]}" -o res "${@:2}" > /dev/null)
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}
mediana() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$tmp/sin" ; : > "$tmp/con"
for v in $(seq "$vueltas"); do
  segundos "sin$v" --punto-control 0 >> "$tmp/sin"
  segundos "con$v" --punto-control "$intervalo" >> "$tmp/con"
  for f in res.txt res_detalle.txt res.npy res_detalle.npy res_vecinos.npy; do
    cmp -s "$tmp/sin1/$f" "$tmp/sin$v/$f" && cmp -s "$tmp/sin1/$f" "$tmp/con$v/$f" || { echo "$f differs" >&2; exit 1; }
  done
done
sin=$(mediana < "$tmp/sin") con=$(mediana < "$tmp/con")
awk -v n="$n" -v sin_punto="$sin" -v con_punto="$con" -v i="$intervalo" 'BEGIN {
  pares = n * (n - 1) / 2
  puntos = int(con_punto / (i * 60))
  coste = puntos > 0 ? (con_punto - sin_punto) / puntos : 0
  printf "%d rings, %d pairs, every file of the run (text, matrix, detail, 10 nearest rings)\n", n, pares
  printf "without checkpoints:            %.3f s (median)\n", sin_punto
  printf "a checkpoint every %.3g min:    %.3f s (median), about %d checkpoints\n", i, con_punto, puntos
  printf "ratio with / without:           %.4f\n", con_punto / sin_punto
  printf "one checkpoint:                 %.4f s\n", coste
  printf "at the default 5 minutes:       %.4f %% of the run\n", 100 * coste / 300
}'
