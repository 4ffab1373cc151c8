#!/usr/bin/env bash
# Installs the Debian packages that building and testing anillos need, when one is missing.
set -euo pipefail
paquetes=(g++ cmake ninja-build libgtest-dev libbenchmark-dev)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  echo "Instalando: ${faltan[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${faltan[@]}" >&2
fi
if [ -x tools/install-python-deps.sh ]; then tools/install-python-deps.sh; fi
