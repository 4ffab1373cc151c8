#!/usr/bin/env bash
# One way to end a run: below main nothing calls exit or abort; a fatal condition throws
# ErrorFatal, which main alone prints.
set -euo pipefail
src="${1:-$(dirname "$0")/../../src}"
if grep -rnE '(^|[^_[:alnum:]])(std::)?(exit|_Exit|quick_exit|abort)[[:space:]]*\(' "$src" --include='*.cpp' --include='*.hpp' \
    | grep -v "^$src/driver/"; then
  echo "una_salida: las lineas de arriba terminan la ejecucion por su cuenta; lance ErrorFatal" >&2
  exit 1
fi
echo "una_salida: solo main termina la ejecucion"
