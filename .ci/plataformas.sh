#!/usr/bin/env bash
# The same bytes on other processors: the 64-bit ARM cross build under qemu-aarch64 (the
# pinned example, the unit tests, random sets of every ring size against the x86-64 build),
# and the x86-64 build under emulated processors without AVX2 and FMA (the pinned example).
# Needs build/release (the README's test command builds it).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-arm64.sh
cmake --preset aarch64 > /dev/null && cmake --build --preset aarch64
emulado=build/aarch64/tests/anillos-emulado  # qemu-aarch64 running the ARM anillos
tests/ejemplo_fijado.sh "$emulado"
ANILLOS_ESCALAR=1 tests/ejemplo_fijado.sh "$emulado"
# The unit tests under emulation (GoogleTest's, named Suite.Test; the scripts test this
# machine's tools), but for a test of files and signals whose waits run long under emulation.
ctest --test-dir build/aarch64 -j "$(nproc)" --output-on-failure -R '[.]' \
  -E '^EndOfRun[.]NothingEarlierIsReplacedAndNothingPartialIsLeft$'
tests/plataformas/mismos_bytes.sh build/release/anillos "$emulado" 40
# x86-64 processors without AVX2 and FMA: the SSE2 lanes and glibc's SSE2 functions.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for cpu in Nehalem qemu64; do
  printf '#!/bin/sh\nexec qemu-x86_64 -cpu %s %s "$@"\n' "$cpu" "$(pwd)/build/release/anillos" > "$tmp/anillos-$cpu"
  chmod +x "$tmp/anillos-$cpu"
  tests/ejemplo_fijado.sh "$tmp/anillos-$cpu"
done
