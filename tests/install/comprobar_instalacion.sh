#!/usr/bin/env bash
# Installs the build in $1 into a temporary prefix and checks what lands there.
set -euo pipefail
build="$1"
version="$2"
prefijo="$(mktemp -d)"
trap 'rm -rf "$prefijo"' EXIT
cmake --install "$build" --prefix "$prefijo" >/dev/null
fallo() { echo "FALLO: $*" >&2; exit 1; }
for p in anillos anillos-cif anillos-plot; do
  [ -x "$prefijo/bin/$p" ] || fallo "falta bin/$p"
done
# anillos-mpi goes with them when the build has it.
if [ -x "$build/anillos-mpi" ]; then
  [ -x "$prefijo/bin/anillos-mpi" ] || fallo "falta bin/anillos-mpi"
fi
# The Python module goes with them when the build has it, where Debian's python3 looks under the prefix.
if compgen -G "$build/python/anillos/_nucleo*.so" >/dev/null; then
  sitio="$(/usr/bin/python3 -c 'import sys; print("lib/python%d.%d/dist-packages" % sys.version_info[:2])')"
  [ -f "$prefijo/$sitio/anillos/__init__.py" ] || fallo "falta $sitio/anillos"
  # (the sanitizers' runtime first, for a module built with them: tests/CMakeLists.txt)
  modulo="$(cd / && LD_PRELOAD="${ANILLOS_PYTHON_PRELOAD:-}" PYTHONPATH="$prefijo/$sitio" /usr/bin/python3 -c \
    'import anillos; print(anillos.__file__, anillos.__version__)')"
  [ "$modulo" = "$prefijo/$sitio/anillos/__init__.py $version" ] || fallo "import anillos: '$modulo'"
fi
salida="$("$prefijo/bin/anillos" --version)"
[ "$salida" = "anillos $version" ] || fallo "anillos --version dice '$salida', se esperaba 'anillos $version'"
# The companion tools find their shared code where it was installed.
for p in anillos-cif anillos-plot; do
  salida="$(/usr/bin/python3 "$prefijo/bin/$p" --version)"
  [ "$salida" = "$p $version" ] || fallo "$p --version dice '$salida', se esperaba '$p $version'"
  # its man page renders cleanly and documents every long option that its --help lists
  pagina="$prefijo/share/man/man1/$p.1"
  [ -f "$pagina" ] || fallo "falta share/man/man1/$p.1"
  if command -v groff >/dev/null; then
    avisos="$(groff -man -Tascii -ww -z "$pagina" 2>&1)"
    [ -z "$avisos" ] || fallo "groff ($p.1): $avisos"
  fi
  for o in $(/usr/bin/python3 "$prefijo/bin/$p" --help | grep -o -- '--[a-z]*' | sort -u); do
    grep -qF -- "$(printf %s "$o" | sed 's/-/\\-/g')" "$pagina" || fallo "$p.1 no documenta $o"
  done
done
# Each executable's page renders without troff warnings and documents every long option of
# its --help and the exit statuses.
programas=(anillos)
[ -x "$build/anillos-mpi" ] && programas+=(anillos-mpi)
for p in "${programas[@]}"; do
  man="$prefijo/share/man/man1/$p.1"
  [ -f "$man" ] || fallo "falta share/man/man1/$p.1"
  if command -v groff >/dev/null; then
    avisos="$(groff -man -Tascii -ww -z "$man" 2>&1)"
    [ -z "$avisos" ] || fallo "groff ($p.1): $avisos"
  fi
  grep -q "ESTADO DE SALIDA" "$man" || fallo "$p.1 no documenta el estado de salida"
  # bash completes its options
  [ -f "$prefijo/share/bash-completion/completions/$p" ] || fallo "falta el completado de bash de $p"
  # and what is installed carries no debug information
  if command -v readelf >/dev/null && readelf -S "$prefijo/bin/$p" | grep -q '\.debug_info'; then
    fallo "bin/$p conserva la informacion de depuracion"
  fi
done
for p in anillos-cif anillos-plot; do
  [ -f "$prefijo/share/bash-completion/completions/$p" ] || fallo "falta el completado de bash de $p"
done
# The completion offers the options that the installed --help lists.
if command -v bash >/dev/null; then
  ofrecidas="$(PATH="$prefijo/bin:$PATH" bash -c 'source "$1"; COMP_WORDS=(anillos --hil); COMP_CWORD=1; _anillos;
    echo "${COMPREPLY[*]}"' _ "$prefijo/share/bash-completion/completions/anillos")"
  [ "$ofrecidas" = "--hilos" ] || fallo "el completado de bash ofrece '$ofrecidas' para --hil"
fi
man="$prefijo/share/man/man1/anillos.1"
for o in $("$prefijo/bin/anillos" --help | grep -o -- '--[a-z-]*[a-z]' | sort -u); do
  grep -qF -- "$(printf %s "$o" | sed 's/-/\\-/g')" "$man" || fallo "anillos.1 no documenta $o"
done
echo "instalado: bin/anillos, bin/anillos-cif, bin/anillos-plot, sus paginas de manual y el completado de bash, sin informacion de depuracion"
