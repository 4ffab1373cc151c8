#!/usr/bin/env bash
# Installs the Debian packages that building and testing anillos need, when one is missing.
set -euo pipefail
cd "$(dirname "$0")"
./install-debian-packages.sh g++ cmake ninja-build libgtest-dev libbenchmark-dev pkg-config libmpfr-dev \
  libsleef-dev libopenmpi-dev openmpi-bin strace pybind11-dev python3-pybind11 python3-dev
./install-python-deps.sh
