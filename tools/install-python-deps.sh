#!/usr/bin/env bash
# Installs the Debian packages that the companion tools anillos-cif and anillos-plot and their
# tests need, when one is missing; prints nothing when all are present.
set -euo pipefail
paquetes=(python3-gemmi python3-scipy python3-matplotlib python3-numpy python3-pytest)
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
