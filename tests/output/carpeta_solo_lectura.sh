#!/usr/bin/env bash
# The result folder made read-only while the pairs are computed (chmod 555, as a user whom
# the mode stops): the run ends with status 1, nothing under a result name, and the message
# says that the unfinished files could not be removed and where they stay, which is true.
#
# Usage: carpeta_solo_lectura.sh ANILLOS GENERATOR   (status 77: skipped, no second user)
set -euo pipefail
anillos=$1 generador=$2
como=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "root without setpriv: no ordinary user to run as; skipped"; exit 77; }
  como=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2> /dev/null; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir "$tmp/out"
"$generador" 300 > "$tmp/datos.txt"
chmod 644 "$tmp/datos.txt"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$tmp/out"
cd "$tmp"
printf '6\n300\n6\n1 2 3 4 5 6\ndatos.txt\nout/res\n\n' > respuestas
OMP_NUM_THREADS=2 LC_ALL=C "${como[@]}" "$anillos" < respuestas > consola 2> errores &
pid=$!
for _ in $(seq 2400); do
  grep -q 'sin extension): \.' consola 2> /dev/null && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.05
done
grep -q 'sin extension): \.' consola || { echo "no progress seen" >&2; cat errores >&2; exit 1; }
chmod 555 out
estado=0
wait "$pid" || estado=$?
fallos=0
[ "$estado" -eq 1 ] || { echo "status $estado instead of 1" >&2; fallos=1; }
[ ! -e out/res.txt ] && [ ! -e out/res_detalle.txt ] || { echo "a result file was published" >&2; fallos=1; }
quedan=$(cd out && ls -a | grep '\.incompleto\.' || true)
[ "$(echo "$quedan" | grep -c .)" -eq 2 ] || { echo "expected both unfinished files to stay: $quedan" >&2; fallos=1; }
grep -q "no se han podido borrar" errores || { echo "the message does not say that they stay" >&2; fallos=1; }
for f in $quedan; do
  grep -qF "'out/$f'" errores || { echo "the message does not name out/$f" >&2; fallos=1; }
done
if grep -q "se han borrado" errores; then echo "the message says that files were removed" >&2; fallos=1; fi
[ "$fallos" -eq 0 ] || cat errores >&2
[ "$fallos" -eq 0 ] && echo "status 1, nothing published, both unfinished files named where they stay"
exit "$fallos"
