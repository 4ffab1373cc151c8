#!/usr/bin/env bash
# A termination signal while the results get their names ends the run with both files
# published or neither, never one alone, and no unfinished file left. strace holds the
# publishing rename up for 3 s after it has done its work, and the signal comes meanwhile.
#
# Usage: senal_al_publicar.sh ANILLOS GENERATOR   (status 77: skipped, strace cannot run)
set -euo pipefail
anillos=$1 generador=$2
command -v strace > /dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -f -qq -o /dev/null true 2> /dev/null || { echo "strace cannot trace here: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
"$generador" 40 > datos.txt

fallos=0
# Renames 1 and 2 move the new files to their unfinished names; 3 publishes the detail
# report, 4 the list.
for llamada in 3 4; do
  rm -f res.txt res_detalle.txt
  aparece=res_detalle.txt
  [ "$llamada" -eq 4 ] && aparece=res.txt
  strace -f -qq -o /dev/null -e trace=renameat2 -e inject=renameat2:delay_exit=3000000:when=$llamada \
    "$anillos" -s 1 -i datos.txt -o res -q > /dev/null 2> errores &
  traza=$!
  for _ in $(seq 1000); do [ -e "$aparece" ] && break; sleep 0.01; done
  [ -e "$aparece" ] || { echo "rename $llamada: $aparece never appeared" >&2; cat errores >&2; exit 1; }
  kill -TERM "$(pgrep -P "$traza" -x anillos)"
  estado=0
  wait "$traza" || estado=$?
  que="rename $llamada"
  lista=0 detalle=0
  [ -e res.txt ] && lista=1
  [ -e res_detalle.txt ] && detalle=1
  [ "$lista" -eq "$detalle" ] || { echo "$que: one result file alone (list $lista, detail $detalle)" >&2; fallos=1; }
  if ls -a | grep -q '\.incompleto\.'; then
    echo "$que: unfinished files left:" >&2
    ls -a | grep '\.incompleto\.' >&2
    fallos=1
  fi
  [ "$estado" -eq $((128 + 15)) ] || { echo "$que: status $estado, not the end by SIGTERM" >&2; fallos=1; }
  grep -q 'interrumpida por la se.*al 15 (SIGTERM)' errores || { echo "$que: no message" >&2; cat errores >&2; fallos=1; }
  if [ "$lista" -eq 1 ] && grep -q 'se han borrado' errores; then
    echo "$que: the message says that the published results were removed" >&2
    fallos=1
  fi
  echo "$que: status $estado, list $lista, detail $detalle"
done
exit "$fallos"
