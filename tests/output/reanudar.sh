#!/usr/bin/env bash
# A run stopped at random points (SIGTERM and SIGKILL, on 1 and several threads), continued
# with --reanudar on another number of threads, perhaps stopped and continued again, ends
# with the same bytes in every result file as a run that never stopped. Then the refusals:
# a changed data file, a damaged checkpoint, a new run on a base with a checkpoint, results
# already published; --descartar; --tiempo-max and its status; a run from the dialogue.
#
# Usage: reanudar.sh ANILLOS GENERATOR [ANILLOS_MPI RANKS]
set -euo pipefail
anillos=$1 generador=$2
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 OMPI_MCA_rmaps_base_oversubscribe=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
# ejecutar THREADS OPTIONS...: one run, of anillos or of anillos-mpi on RANKS ranks.
programa=("$anillos")
anillos_datos=400 veces=3
if [ $# -ge 4 ]; then
  programa=(mpirun --bind-to none -np "$4" "$3")
  anillos_datos=500 veces=1
fi
ejecutar() { local h=$1; shift; OMP_NUM_THREADS=$h "${programa[@]}" "$@"; }
"$generador" "$anillos_datos" 7 > datos.txt
opciones=(-s 1-6 -i ../datos.txt --matriz-npy --detalle-npy -k 4 -q)
archivos=(res.txt res_detalle.txt res.npy res_detalle.npy res_vecinos.npy res.json)
mkdir ref
(cd ref && ejecutar 1 "${opciones[@]}" -o res > /dev/null)
inicio=$(date +%s%N)
mkdir t && (cd t && ejecutar 4 "${opciones[@]}" -o res > /dev/null)
duracion=$((($(date +%s%N) - inicio) / 1000000))  # ms on 4 threads
echo "a whole run on 4 threads: $duracion ms"
espera=$((duracion / 2 > 998 ? 999 : duracion / 2 + 1))

fallos=0
falla() { echo "$*" >&2; fallos=1; }

# The ranks' living children of mpirun $1 (a rank that has ended but is not yet reaped is not).
rangos_vivos() { ps -o stat= --ppid "$1" | grep -vc '^Z' || true; }

# Waits, within bounds, for the job of mpirun $1 to end after signal $2. Ranks still running a
# minute on are a fault of the program. Once every rank has ended, mpirun itself may hang in
# its own closing (Open MPI 4.1 deadlocks now and then in the PMIx server's finalize after a
# rank ended by a signal, with every rank gone and one left unreaped): that says nothing of the
# program, whose files rank 0 has already left, so mpirun is ended after a while.
esperar_mpirun() {
  local pid=$1 senal=$2 vez
  for vez in $(seq 600); do
    [ "$(rangos_vivos "$pid")" -eq 0 ] && break
    kill -0 "$pid" 2> /dev/null || return 0
    sleep 0.1
  done
  if [ "$(rangos_vivos "$pid")" -ne 0 ]; then
    falla "$PWD: ranks still running a minute after SIG$senal: $(ps -o pid=,stat=,args= --ppid "$pid")"
    for hijo in $(pgrep -P "$pid"); do kill -KILL "$hijo" 2> /dev/null || true; done
    kill -KILL "$pid" 2> /dev/null || true
    return 0
  fi
  for vez in $(seq 300); do
    kill -0 "$pid" 2> /dev/null || return 0
    sleep 0.1
  done
  echo "$PWD: mpirun hung in its own closing after every rank had ended: ended by SIGKILL"
  kill -KILL "$pid" 2> /dev/null || true
}

# Runs in the background and, once its first checkpoint stands, stops it after a random
# part of half a run; 0 when it was stopped, 1 when it ended first.
detener() {  # $1 signal, $2 threads, the rest: the command's options
  local senal=$1 hilos=$2
  shift 2
  OMP_NUM_THREADS=$hilos "${programa[@]}" "$@" > /dev/null 2>> errores &
  local pid=$!
  for _ in $(seq 4000); do
    [ -e .res.reanudable ] && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.005
  done
  sleep "0.$(printf '%03d' $((RANDOM % espera)))"
  if [ "${#programa[@]}" -gt 1 ]; then
    # Every rank gets the signal at once, as srun gives it (mpirun passes it on only after a
    # while); SIGKILL of the whole job stands for a lost node.
    for hijo in $(pgrep -P "$pid"); do kill -"$senal" "$hijo" 2> /dev/null || true; done
    [ "$senal" = KILL ] && kill -KILL "$pid" 2> /dev/null
    esperar_mpirun "$pid" "$senal"
  else
    kill -"$senal" "$pid" 2> /dev/null || true
  fi
  local estado=0
  wait "$pid" 2> /dev/null || estado=$?
  [ "$estado" -ne 0 ]
}

comparar() {  # $1 the case
  for f in "${archivos[@]}"; do cmp -s "ref/$f" "$1/$f" || falla "$1: $f differs from the run that never stopped"; done
  if ls -a "$1" | grep -q 'incompleto\|reanudable'; then falla "$1: files left:"; ls -a "$1" >&2; fi
}

caso=0
for senal in TERM KILL; do
  for hilos in 1 4; do
    for _ in $(seq "$veces"); do
      caso=$((caso + 1))
      d="c$caso-$senal-$hilos"
      mkdir "$d"
      cd "$d"
      : > errores
      paradas=0
      if detener "$senal" "$hilos" "${opciones[@]}" -o res --punto-control 0.0005; then
        paradas=1
        # A run of another base in the same folder takes nothing of the stopped one.
        [ $caso -eq 2 ] && ejecutar 2 -s 1 -i ../datos.txt -o otra -q > /dev/null
        if [ -e .res.reanudable ]; then
          otros=$((5 - hilos))
          # Continued on other threads and stopped once more, then to the end.
          if detener "$senal" "$otros" --reanudar res -q --punto-control 0.0005; then paradas=2; fi
          if [ -e .res.reanudable ]; then
            ejecutar "$hilos" --reanudar res -q > /dev/null 2>> errores || falla "$d: --reanudar failed: $(cat errores)"
          fi
        elif [ "$senal" = TERM ] && [ ! -e res.txt ]; then
          falla "$d: SIGTERM left no checkpoint and no results: $(cat errores)"
        fi
      fi
      cd ..
      if [ -e "$d/.res.reanudable" ] || ls -a "$d" | grep -q incompleto; then
        # SIGKILL before the first checkpoint: nothing to continue; the files of the run are stale.
        [ "$senal" = KILL ] || falla "$d: unfinished files without a checkpoint"
        (cd "$d" && ejecutar 1 "${opciones[@]}" -o res > /dev/null)
      elif [ ! -e "$d/res.txt" ]; then
        (cd "$d" && ejecutar 1 "${opciones[@]}" -o res > /dev/null)
      fi
      comparar "$d"
      echo "$d: stopped $paradas times"
    done
  done
done

# The unfinished files of the folder: names, sizes and times of change.
temporales() { stat -c '%n %s %Y' .*incompleto*; }

# A stopped run to refuse things with.
parada() {  # $1 folder
  mkdir "$1"
  cd "$1"
  : > errores
  # Stopped as soon as its first checkpoint stands; a run that ended first is run again.
  local vez
  for vez in 1 2 3; do
    espera=1 detener TERM 1 "${opciones[@]}" -o res --punto-control 0.001 || true
    [ -e .res.reanudable ] && break
    rm -f res*
  done
  [ -e .res.reanudable ] || { echo "$1: the run was not stopped: $(cat errores)" >&2; exit 1; }
  temporales > antes
  cd ..
}
rechaza() {  # $1 case, $2 text of the message, the rest: the command
  local que=$1 texto=$2
  shift 2
  local estado=0
  ejecutar 2 "$@" > /dev/null 2> mensaje || estado=$?
  [ "$estado" -eq 1 ] || falla "$que: status $estado, not 1"
  grep -q -- "$texto" mensaje || falla "$que: no '$texto' in: $(cat mensaje)"
  temporales | cmp -s - antes || falla "$que: the unfinished files were touched: $(temporales | diff - antes)"
  ls | grep -q '^res' && falla "$que: a result was published"
  return 0
}

parada r1
cd r1
rechaza "a new run on the base" "reanudar res' o desc" "${opciones[@]}" -o res
# The dialogue asks for another name.
printf '6\n1000\n1\n1\n../datos.txt\nres\ndlg\n\n\n' | ejecutar 1 > consola 2> mensaje || falla "dialogue: $(cat mensaje)"
grep -q "reanudar res' o desc" mensaje && grep -q "Especifique otro" consola && [ -e dlg.txt ] ||
  falla "dialogue on a base with a checkpoint: $(cat mensaje consola)"
cp ../datos.txt ../cambiados.txt
sed -i '3s/0/1/' ../datos.txt
rechaza "changed data" "ha cambiado" --reanudar res
cp ../cambiados.txt ../datos.txt
cp .res.reanudable bueno
printf 'X' | dd of=.res.reanudable bs=1 seek=200 conv=notrunc status=none
rechaza "damaged checkpoint" "dañado\|danado" --reanudar res
head -c 300 bueno > .res.reanudable
rechaza "checkpoint cut short" "dañado\|danado" --reanudar res
echo "otra cosa" > .res.reanudable
rechaza "foreign checkpoint" "no es un punto de control" --reanudar res
cp bueno .res.reanudable
ejecutar 1 --descartar res > /dev/null 2> mensaje || falla "--descartar failed: $(cat mensaje)"
ls -a | grep -q 'incompleto\|reanudable' && falla "--descartar left files: $(ls -a)"
cd ..

parada r2
cd r2
cp .res.reanudable guardado
ejecutar 3 --reanudar res -q > /dev/null
cp guardado .res.reanudable
estado=0
ejecutar 1 --reanudar res > /dev/null 2> mensaje || estado=$?
[ "$estado" -eq 1 ] && grep -q "ya existe" mensaje || falla "published results: status $estado, $(cat mensaje)"
rm .res.reanudable
cd ..
comparar r2

# A write that fails after a checkpoint (a file grown past what the system allows, as a full
# disk) keeps the checkpoint: once there is room, the run goes on to the same bytes.
if [ $# -lt 4 ]; then
  mkdir r4
  cd r4
  estado=0
  (ulimit -f 2000 && trap '' XFSZ && exec "$anillos" "${opciones[@]}" -o res --punto-control 0.0005) \
    > /dev/null 2> mensaje || estado=$?
  if [ "$estado" -eq 1 ] && [ ! -e .res.reanudable ] && grep -q "se han borrado" mensaje; then
    echo "r4: the write failed before the first checkpoint: nothing to go on from"
    cd ..
  else
    [ "$estado" -eq 1 ] && grep -q "reanudar res" mensaje && [ -e .res.reanudable ] ||
      falla "a failed write after a checkpoint: status $estado, $(cat mensaje)"
    ejecutar 2 --reanudar res -q > /dev/null 2> mensaje || falla "--reanudar after a failed write: $(cat mensaje)"
    cd ..
    comparar r4
  fi
fi

# A run from the dialogue keeps the same checkpoint: stopped by SIGTERM once its files are
# being written, continued with --reanudar, it ends with the bytes of a dialogue run that never
# stopped. Data from a pipe cannot be read again: such a stop keeps nothing.
if [ $# -lt 4 ]; then
  respuestas() { printf '6\n1000\n6\n1\n2\n3\n4\n5\n6\n%s\nres\n\n\n' "$1"; }
  # $1 the data file as the dialogue is told it; 0 when the run was stopped.
  detener_dialogo() {
    respuestas "$1" | OMP_NUM_THREADS=1 "$anillos" > consola 2>> errores &
    local pid=$! estado=0
    for _ in $(seq 4000); do
      ls -a | grep -q incompleto && break
      kill -0 "$pid" 2> /dev/null || break
      sleep 0.005
    done
    sleep "0.$(printf '%03d' $((RANDOM % espera)))"
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || estado=$?
    [ "$estado" -ne 0 ]
  }
  mkdir d0 d1 d2
  (cd d0 && respuestas ../datos.txt | "$anillos" > consola)
  cd d1
  : > errores
  if detener_dialogo ../datos.txt; then
    grep -q "reanudar res" errores && [ -e .res.reanudable ] || falla "dialogue: SIGTERM kept no checkpoint: $(cat errores)"
    ejecutar 3 --reanudar res -q > /dev/null 2>> errores || falla "dialogue: --reanudar failed: $(cat errores)"
  else
    echo "the dialogue run ended before SIGTERM: nothing stopped"
  fi
  for f in res.txt res_detalle.txt; do
    cmp -s "../d0/$f" "$f" || falla "dialogue: $f differs from the run that never stopped"
  done
  ls -a | grep -q 'incompleto\|reanudable' && falla "dialogue: files left: $(ls -a)"
  cd ../d2
  : > errores
  mkfifo tubo
  cat ../datos.txt > tubo &
  if detener_dialogo tubo; then
    ls -a | grep -q 'incompleto\|reanudable\|^res' && falla "dialogue from a pipe: files kept after SIGTERM: $(ls -a)"
  fi
  wait
  cd ..
fi

# The time limit: status 3, then the same bytes.
mkdir r3
cd r3
estado=0
ejecutar 2 "${opciones[@]}" -o res --tiempo-max 0.00003 > /dev/null 2> mensaje || estado=$?
if [ "$estado" -eq 0 ]; then
  echo "the run ended within --tiempo-max: nothing stopped"
else
  [ "$estado" -eq 3 ] || falla "--tiempo-max: status $estado, not 3: $(cat mensaje)"
  grep -q "tiempo-max" mensaje || falla "--tiempo-max: no message"
  ejecutar 2 --reanudar res -q > /dev/null
fi
cd ..
comparar r3
exit "$fallos"
