#!/usr/bin/env bash
# Whole runs of anillos-mpi with R ranks x T threads (R x T = the cores) against anillos with
# as many threads and with one thread, on the same generated rings. Checks that every run
# writes the same bytes and prints the time of each, the ratio of anillos on all cores to each
# hybrid run (1.0 means no loss) and the parallel efficiency against one thread. Ratios are
# only meaningful within one run of this script: on a shared machine measure them together.
#
# Usage: bench/mpi_hibrido.sh [RINGS=400] [START_POSITIONS=6]   (after building build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
anillos=${ANILLOS:-build/release/anillos}
anillos_mpi=${ANILLOS_MPI:-build/release/anillos-mpi}
n=${1:-400}
inicios=${2:-6}
nucleos=${NUCLEOS:-$(nproc)}
[ -x "$anillos" ] && [ -x "$anillos_mpi" ] || { echo "build first: cmake --workflow --preset release" >&2; exit 1; }
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
bench/generar_anillos.py "$n" > "$tmp/anillos.txt"
posiciones=$(seq -s ' ' 1 "$inicios")
pares=$(( n * (n - 1) / 2 ))

respuestas() { printf '6\n%d\n%d\n%s\n%s\n%s\n\n' "$n" "$inicios" "$posiciones" "$tmp/anillos.txt" "$tmp/$1"; }
segundos() {  # runs the rest of the line and prints its wall time
  local t0 t1
  t0=$(date +%s.%N)
  "$@"
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'
}
uno_solo() { respuestas "$1" | OMP_NUM_THREADS=$2 "$anillos" > "$tmp/$1.consola"; }
hibrido() { respuestas "$1" | OMP_NUM_THREADS=$3 mpirun --bind-to none -np "$2" "$anillos_mpi" > "$tmp/$1.consola"; }

echo "rings $n, start positions $inicios, pairs $pares, cores $nucleos"
t1=$(segundos uno_solo uno 1)
tn=$(segundos uno_solo todos "$nucleos")
printf "anillos 1 thread:      %8.3f s\n" "$t1"
printf "anillos %2d threads:    %8.3f s  efficiency %.3f\n" "$nucleos" "$tn" "$(awk -v a="$t1" -v b="$tn" -v c="$nucleos" 'BEGIN { print a / b / c }')"
for rangos in $(seq 1 "$nucleos"); do
  [ $(( nucleos % rangos )) -eq 0 ] || continue
  hilos=$(( nucleos / rangos ))
  base="r${rangos}h${hilos}"
  t=$(segundos hibrido "$base" "$rangos" "$hilos")
  for f in .txt _detalle.txt .consola; do
    cmp -s "$tmp/uno$f" "$tmp/$base$f" || { echo "DIFFERENT OUTPUT: uno$f vs $base$f" >&2; exit 1; }
  done
  awk -v t="$t" -v tn="$tn" -v t1="$t1" -v r="$rangos" -v h="$hilos" -v c="$nucleos" 'BEGIN {
    printf "anillos-mpi %2d x %2d: %8.3f s  ratio %.3f  efficiency %.3f\n", r, h, t, tn / t, t1 / t / c }'
done
echo "outputs identical"
