#!/usr/bin/env bash
# clang-tidy with the checked-in .clang-tidy over the sources of src/ (needs the release
# build's compile_commands.json, which run-tests.sh makes). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-debian-packages.sh clang-tidy
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
salida="$(run-clang-tidy -p build/release -j "${JOBS:-6}" -quiet "$PWD/src/" 2>&1)" || { echo "$salida" >&2; exit 1; }
if grep -qE '(warning|error):' <<<"$salida"; then
  grep -E -A3 '(warning|error):' <<<"$salida" >&2
  exit 1
fi
echo "clang-tidy: sin hallazgos en src/"
