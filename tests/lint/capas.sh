#!/usr/bin/env bash
# The floors of src/: a file may include headers of its own folder and of folders on lower
# floors only. Folders on one floor stand side by side and do not include each other.
set -euo pipefail
src="${1:-$(dirname "$0")/../../src}"

declare -A piso=(
  [state]=0
  [console]=1 [process]=1
  [geometry]=2 [superposition]=2
  [pares]=3
  [input]=4 [engine]=4 [output]=4
  [driver]=5
)

fallos=0
for carpeta in "$src"/*/; do
  nombre="$(basename "$carpeta")"
  if [ -z "${piso[$nombre]+x}" ]; then
    echo "src/$nombre: carpeta sin piso; anadala a tests/lint/capas.sh" >&2
    fallos=1
    continue
  fi
done

while IFS= read -r archivo; do
  relativo="${archivo#"$src"/}"
  propia="${relativo%%/*}"
  [ -n "${piso[$propia]+x}" ] || continue
  while IFS= read -r linea; do
    incluida="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$linea")"
    otra="${incluida%%/*}"
    [ "$otra" = "$incluida" ] && continue  # a header without a folder
    [ "$otra" = "$propia" ] && continue
    if [ -z "${piso[$otra]+x}" ]; then
      echo "src/$relativo incluye \"$incluida\": carpeta desconocida" >&2
      fallos=1
    elif [ "${piso[$otra]}" -ge "${piso[$propia]}" ]; then
      echo "src/$relativo incluye \"$incluida\": $otra (piso ${piso[$otra]}) no esta por debajo de $propia (piso ${piso[$propia]})" >&2
      fallos=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$archivo" || true)
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort)

[ "$fallos" -eq 0 ] && echo "capas: ninguna inclusion mira hacia arriba"
exit "$fallos"
