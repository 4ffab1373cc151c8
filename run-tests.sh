#!/usr/bin/env bash
# Builds anillos and runs every test (installs missing Debian packages first).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --workflow --preset release
