#!/usr/bin/env bash
# Installs what the 64-bit ARM cross build and its runs under emulation need, when missing:
# Debian's cross compiler, the arm64 libraries through multiarch, and qemu-user (which also
# emulates x86-64 processors without AVX2 and FMA).
set -euo pipefail
cd "$(dirname "$0")"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Anadiendo la arquitectura arm64 (multiarch)" >&2
  $sudo_cmd dpkg --add-architecture arm64
fi
./install-debian-packages.sh g++-aarch64-linux-gnu qemu-user libc6:arm64 libgomp1:arm64 libmpfr-dev:arm64 \
  libsleef-dev:arm64 libgtest-dev:arm64
