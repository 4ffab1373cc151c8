#!/usr/bin/env bash
# Builds the fuzz targets of the data file reader and the dialogue with clang and runs each
# for a bounded time on a scratch copy of its corpus; fails when any target finds a crash,
# a hang, a leak or a broken check. FUZZ_SECONDS sets the time per target (default 60).
# What a target finds is kept in build/fuzz/hallazgos/<target>/ for replaying:
#   build/fuzz/fuzz/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."
segundos="${FUZZ_SECONDS:-60}"
construccion=build/fuzz

# clang with its sanitizer and libFuzzer runtime; cmake and ninja to build.
tools/install-debian-packages.sh clang libclang-rt-14-dev cmake ninja-build

cmake -S . -B "$construccion" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DANILLOS_FUZZ=ON -DANILLOS_TESTS=OFF -DANILLOS_BENCH=OFF -DANILLOS_SANITIZE=OFF >/dev/null
cmake --build "$construccion" --target registros_fuzz dialogo_fuzz

borrador="$(mktemp -d "${TMPDIR:-/tmp}/anillos-fuzz.XXXXXX")"
trap 'rm -rf "$borrador"' EXIT
resumen=()
fallos=0
for nombre in registros dialogo; do
  objetivo="$nombre"_fuzz
  ejecutable="$PWD/$construccion/fuzz/$objetivo"
  trabajo="$borrador/$nombre"
  mkdir -p "$trabajo/corpus" "$trabajo/hallazgos"
  cp fuzz/corpus/"$nombre"/* "$trabajo/corpus/"
  diccionario=()
  [ -f fuzz/"$nombre".dict ] && diccionario=(-dict="$PWD/fuzz/$nombre.dict")
  registro="$trabajo/registro.txt"

  estado=0
  (cd "$trabajo/hallazgos" &&
    timeout $((segundos + 120)) "$ejecutable" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "${diccionario[@]}" "$trabajo/corpus") >"$registro" 2>&1 || estado=$?

  ejecuciones="$(sed -n 's/^stat::number_of_executed_units: *//p' "$registro" | tail -n 1)"
  # (a target that fails on its corpus prints no coverage: that must reach the summary below)
  cobertura="$({ grep -o 'cov: [0-9]*' "$registro" || true; } | tail -n 1 | cut -d' ' -f2)"
  entradas="$(ls "$trabajo/corpus" | wc -l)"
  hallado=("$trabajo"/hallazgos/*)
  if [ "$estado" -eq 0 ] && [ ! -e "${hallado[0]}" ]; then
    resumen+=("$objetivo: ${segundos} s, ${ejecuciones:-?} ejecuciones, cobertura ${cobertura:-?}, corpus de $entradas entradas: sin hallazgos")
  else
    fallos=1
    guardado="$construccion/hallazgos/$objetivo"
    mkdir -p "$guardado"
    [ -e "${hallado[0]}" ] && cp "${hallado[@]}" "$guardado/"
    cp "$registro" "$guardado/registro.txt"
    echo "---- $objetivo: final del registro ----" >&2
    tail -n 60 "$registro" >&2
    resumen+=("$objetivo: HALLAZGO (estado $estado) tras ${ejecuciones:-?} ejecuciones; entradas y registro en $guardado/")
  fi
done

printf '%s\n' "${resumen[@]}"
exit "$fallos"
