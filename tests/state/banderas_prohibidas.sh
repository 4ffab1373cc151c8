#!/usr/bin/env bash
# Flags that would change the printed digits: CMake refuses each at configure time, and
# src/state/precision.hpp refuses those the compiler announces. Usage: banderas_prohibidas.sh SOURCE_DIR CXX
set -euo pipefail
fuente=$1
cxx=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fallos=0
for bandera in -ffast-math -Ofast -fno-signed-zeros -ffinite-math-only -fassociative-math -freciprocal-math \
               -funsafe-math-optimizations -ffp-contract=fast -ffp-contract=on -march=native; do
  if cmake -S "$fuente" -B "$tmp/b" -G Ninja -DCMAKE_CXX_FLAGS="$bandera" > "$tmp/salida" 2>&1; then
    echo "CMake accepted $bandera"; fallos=1
  elif ! grep -q -- "$bandera would change the printed digits" "$tmp/salida"; then
    echo "CMake failed on $bandera for another reason:"; cat "$tmp/salida"; fallos=1
  fi
  rm -rf "$tmp/b"
  # Contraction and -march leave no trace for the header; alone, -fassociative-math is
  # ignored by g++ (it needs -fno-signed-zeros, refused above).
  case $bandera in -ffp-contract=*|-march=native|-fassociative-math) continue ;; esac
  if echo '#include "state/precision.hpp"' | "$cxx" -std=c++20 -fsyntax-only -I "$fuente/src" $bandera -x c++ - 2> /dev/null; then
    echo "precision.hpp accepted $bandera"; fallos=1
  fi
done
# And the header takes the build's own flags.
echo '#include "state/precision.hpp"' | "$cxx" -std=c++20 -fsyntax-only -I "$fuente/src" -ffp-contract=off -x c++ - || fallos=1
exit $fallos
