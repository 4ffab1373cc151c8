#!/usr/bin/env bash
# anillos-mpi on R ranks with 1 to 3 threads each writes the same distance list, detail
# report and standard output, byte for byte, as anillos on one thread; from the command-line
# options it writes the same two files, the same binary results and nearest rings, and the
# summary of anillos.
#
# Usage: mpi_igual.sh ANILLOS ANILLOS_MPI RANKS START_POSITIONS DATA_FILE
#        mpi_igual.sh ANILLOS ANILLOS_MPI RANKS START_POSITIONS GENERATOR COUNT SEED
set -euo pipefail
anillos=$1 anillos_mpi=$2 rangos=$3 inicios=$4 datos=$5
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
if [ $# -eq 7 ]; then  # a random set, the same for every rank count
  "$5" "$6" "$7" > azar.txt
  datos=$tmp/azar.txt
fi
respuestas() {  # $1 base name
  printf '6\n100000\n%d\n%s\n%s\n%s\n\n' "$(wc -w <<<"$inicios")" "$inicios" "$datos" "$1"
}
respuestas uno | OMP_NUM_THREADS=1 "$anillos" > uno.consola
fallos=0
for hilos in 1 2 3; do
  base="r${rangos}h${hilos}"
  estado=0
  respuestas "$base" | OMP_NUM_THREADS=$hilos mpirun --bind-to none -np "$rangos" "$anillos_mpi" > "$base.consola" || estado=$?
  if [ "$estado" -ne 0 ]; then
    echo "$base: mpirun ended with status $estado" >&2
    fallos=1
    continue
  fi
  for f in .txt _detalle.txt .consola; do
    cmp "uno$f" "$base$f" || fallos=1
  done
done
# The same run from the options, on two threads per rank.
opciones=(-n 6 -s "${inicios// /,}" --max 100000 -i "$datos" --matriz-npy --detalle-npy --vecinos 7)
OMP_NUM_THREADS=1 "$anillos" "${opciones[@]}" -o sola > sola.resumen 2> /dev/null
estado=0
OMP_NUM_THREADS=2 mpirun --bind-to none -np "$rangos" "$anillos_mpi" "${opciones[@]}" -o opciones > opciones.resumen \
  2> opciones.errores || estado=$?
[ "$estado" -eq 0 ] || { echo "options: mpirun ended with status $estado" >&2; cat opciones.errores >&2; fallos=1; }
for f in .txt _detalle.txt; do
  cmp "uno$f" "opciones$f" || fallos=1
done
for f in .npy _detalle.npy _vecinos.npy; do
  cmp "sola$f" "opciones$f" || fallos=1
done
for f in .resumen .json; do
  sed 's/sola/opciones/g' "sola$f" | cmp - "opciones$f" || fallos=1
done
# anillos-mpi calls itself by its own name.
if [ "$rangos" -eq 1 ]; then
  version=$(mpirun -np 1 "$anillos_mpi" --version)
  [ "${version%% *}" = anillos-mpi ] || { echo "--version: $version" >&2; fallos=1; }
  mpirun -np 1 "$anillos_mpi" --help | grep -qx 'Uso: anillos-mpi' || { echo "--help names another program" >&2; fallos=1; }
fi
# Without the text files the ranks send only the results: the binary files stay the same.
estado=0
OMP_NUM_THREADS=2 mpirun --bind-to none -np "$rangos" "$anillos_mpi" "${opciones[@]}" --sin-lista --sin-detalle \
  -o binarias > /dev/null 2> binarias.errores || estado=$?
[ "$estado" -eq 0 ] || { echo "binary only: mpirun ended with status $estado" >&2; cat binarias.errores >&2; fallos=1; }
for f in .npy _detalle.npy _vecinos.npy; do
  cmp "sola$f" "binarias$f" || fallos=1
done
[ ! -e binarias.txt ] && [ ! -e binarias_detalle.txt ] || fallos=1
[ "$fallos" -eq 0 ] && echo "$rangos ranks x 1..3 threads: the same bytes as one thread ($(wc -l < uno.txt) pairs), from the options too"
exit "$fallos"
