#!/usr/bin/env bash
# A job that loses a rank midway (SIGKILL), that the batch system stops (SIGTERM to mpirun),
# whose launcher is killed outright (SIGKILL to mpirun),
# or whose data file is bad ends with a status other than 0, every rank with it, and leaves
# no file under the result names; unfinished files that a SIGKILL left are removed by the
# next run in the folder.
#
# Usage: mpi_fallo.sh ANILLOS_MPI GENERATOR rango|mpirun|mpirun_sigkill|datos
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
  grep -q "anillos-mpi: error: archivo de datos 'anillos.txt', registro 2" errores || { cat errores >&2; exit 1; }
  [ "$estado" -eq 1 ] || { echo "status $estado instead of 1" >&2; exit 1; }
  [ ! -e res.txt ] && [ ! -e res_detalle.txt ] || { echo "a result file was written" >&2; exit 1; }
  echo "datos: status 1, the reader's message, no result file"
  exit 0
fi

# 4000 rings, all six start positions: eight million pairs, a minute or more on three ranks
# of two threads however fast the engine gets, while the fault lands within seconds of the
# first row; the job ends at once after it, so the test stays short.
"$generador" 4000 > anillos.txt
printf '6\n4000\n6\n1 2 3 4 5 6\nanillos.txt\nres\n\n' > respuestas
OMP_NUM_THREADS=2 mpirun --bind-to none -np 3 "$anillos_mpi" < respuestas > consola 2> errores &
mpirun_pid=$!
vigente() { kill -0 "$mpirun_pid" 2>/dev/null; }
abortar() { echo "$1" >&2; kill -KILL "$mpirun_pid" 2>/dev/null; cat errores >&2; exit 1; }

# Wait for the first dot (the files exist and every rank computes pairs), however long a
# loaded machine takes to start the job, unless the job has ended already.
for _ in $(seq 2400); do
  grep -q 'sin extension): \.' consola 2>/dev/null && break
  vigente || break
  sleep 0.05
done
grep -q 'sin extension): \.' consola || abortar "no progress seen"
vigente || abortar "the job ended before the fault"
# The list is written under its unfinished name until the job completes.
ls -a | grep -q '^\.res\.txt\.incompleto\.' || abortar "no unfinished list while the job runs"

# A rank's process, found among mpirun's children by its rank.
rango_pid() {
  for p in $(pgrep -P "$mpirun_pid"); do
    if tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$1"; then echo "$p"; fi
  done
}
rango0=$(rango_pid 0)
[ -n "$rango0" ] || abortar "rank 0 not found"
if [ "$modo" = rango ]; then
  victima=$(rango_pid 1)
  [ -n "$victima" ] || abortar "rank 1 not found"
  kill -KILL "$victima"
elif [ "$modo" = mpirun_sigkill ]; then
  # The launcher itself killed outright: the ranks lose it and end past every handler.
  kill -KILL "$mpirun_pid"
else
  kill -TERM "$mpirun_pid"
fi
# The whole job must end soon after the fault, not run on to its end. Polled rather than
# waited for with a clock job: a launcher killed outright may be reaped before any `wait -n`
# starts, which would then sit out the clock and report a hang that never happened.
for _ in $(seq 600); do vigente || break; sleep 0.1; done
if vigente; then
  touch colgado
  kill -KILL "$mpirun_pid" 2>/dev/null || true
fi
estado=0
wait "$mpirun_pid" || estado=$?
# Rank 0 must have ended before the next run looks at its files (a live owner's stay).
for _ in $(seq 600); do [ -e "/proc/$rango0" ] || break; sleep 0.1; done
if [ -e "/proc/$rango0" ]; then
  pkill -KILL -P "$mpirun_pid" 2>/dev/null || true
  kill -KILL "$rango0" 2>/dev/null || true
  abortar "rank 0 did not end within a minute of the fault"
fi
fallos=0
[ "$estado" -ne 0 ] || { echo "the job ended with status 0" >&2; fallos=1; }
[ ! -e colgado ] || { echo "the job did not end within a minute of the fault" >&2; fallos=1; }
for f in res.txt res_detalle.txt; do
  [ ! -e "$f" ] || { echo "$f was left behind" >&2; fallos=1; }
done
# A stop that rank 0 takes in time keeps the run's checkpoint and the files it holds, for
# --reanudar, and says so; discarded here, what is left is as after any other end.
if [ -e .res.reanudable ]; then
  grep -q "reanudar res" errores || { echo "a checkpoint kept without its message" >&2; cat errores >&2; fallos=1; }
  OMP_NUM_THREADS=1 timeout 60 mpirun --bind-to none -np 1 "$anillos_mpi" --descartar res > /dev/null 2>> errores ||
    { echo "--descartar failed" >&2; cat errores >&2; fallos=1; }
fi
# Rank 0 may have been ended by SIGKILL, past every handler: what it leaves behind, the
# next run in this folder finds to belong to an ended process and removes, and says so.
dejados=$(ls -a | grep '^\.res.*\.incompleto\.' || true)
"$generador" 3 > tres.txt
siguiente=0
printf '6\n3\n1\n1\ntres.txt\notra\n\n' |
  OMP_NUM_THREADS=1 timeout 60 mpirun --bind-to none -np 1 "$anillos_mpi" > consola2 2> errores2 || siguiente=$?
[ "$siguiente" -eq 0 ] && [ -s otra.txt ] || { echo "the next run failed ($siguiente)" >&2; cat errores2 >&2; fallos=1; }
if ls -a | grep -q '\.incompleto\.'; then
  echo "unfinished files left after the next run:" >&2
  ls -a | grep '\.incompleto\.' >&2
  fallos=1
fi
for f in $dejados; do
  grep -qF "$f" errores2 || { echo "the next run did not report removing $f" >&2; cat errores2 >&2; fallos=1; }
done
[ "$fallos" -eq 0 ] &&
  echo "$modo: status $estado, no result file left ($(echo -n "$dejados" | grep -c . || true) unfinished files left, removed by the next run)"
exit "$fallos"
