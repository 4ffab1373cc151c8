#!/usr/bin/env bash
# Builds anillos and runs every test (installs missing Debian packages first).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# Ninja builds on every core by itself; CTest runs as many tests at once as there are cores
# unless CTEST_PARALLEL_LEVEL says otherwise.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset release
