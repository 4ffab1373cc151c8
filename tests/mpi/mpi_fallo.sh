#!/usr/bin/env bash
# A job that loses a rank midway (SIGKILL), that the batch system stops (SIGTERM to mpirun),
# or whose data file is bad ends with a status other than 0, every rank with it, and leaves
# no file under the result names.
#
# Usage: mpi_fallo.sh ANILLOS_MPI GENERATOR rango|mpirun|datos
set -euo pipefail
anillos_mpi=$1 generador=$2 modo=$3
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

if [ "$modo" = datos ]; then
  # Rank 0 refuses the file as anillos does; the ranks waiting for the rings end too.
  "$generador" 5 | head -c 300 > anillos.txt
  estado=0
  printf '6\n10\n1\n1\nanillos.txt\nres\n\n' |
    OMP_NUM_THREADS=2 timeout 60 mpirun --bind-to none -np 3 "$anillos_mpi" > consola 2> errores || estado=$?
  grep -q "Error en el fichero de datos 'anillos.txt', registro 2" errores || { cat errores >&2; exit 1; }
  [ "$estado" -eq 1 ] || { echo "status $estado instead of 1" >&2; exit 1; }
  [ ! -e res.txt ] && [ ! -e res_detalle.txt ] || { echo "a result file was written" >&2; exit 1; }
  echo "datos: status 1, the reader's message, no result file"
  exit 0
fi

# 1000 rings, all six start positions: a few seconds on three ranks of two threads.
"$generador" 1000 > anillos.txt
printf '6\n1000\n6\n1 2 3 4 5 6\nanillos.txt\nres\n\n' > respuestas
OMP_NUM_THREADS=2 mpirun --bind-to none -np 3 "$anillos_mpi" < respuestas > consola 2> errores &
mpirun_pid=$!

# Wait for the first dot: the files exist and pairs are being computed on every rank.
for _ in $(seq 600); do
  grep -q 'sin extension): \.' consola 2>/dev/null && break
  sleep 0.05
done
grep -q 'sin extension): \.' consola || { echo "no progress seen" >&2; kill -KILL "$mpirun_pid"; exit 1; }
[ -e res.txt ] || { echo "res.txt missing while the job runs" >&2; exit 1; }

if [ "$modo" = rango ]; then
  # The rank 1 process, found among mpirun's children by its rank.
  victima=""
  for p in $(pgrep -P "$mpirun_pid"); do
    if tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx 'OMPI_COMM_WORLD_RANK=1'; then victima=$p; fi
  done
  [ -n "$victima" ] || { echo "rank 1 not found" >&2; kill -KILL "$mpirun_pid"; exit 1; }
  kill -KILL "$victima"
else
  kill -TERM "$mpirun_pid"
fi

estado=0
wait "$mpirun_pid" || estado=$?
fallos=0
[ "$estado" -ne 0 ] || { echo "the job ended with status 0" >&2; fallos=1; }
for f in res.txt res_detalle.txt; do
  [ ! -e "$f" ] || { echo "$f was left behind" >&2; fallos=1; }
done
[ "$fallos" -eq 0 ] && echo "$modo: status $estado, no result file left"
exit "$fallos"
