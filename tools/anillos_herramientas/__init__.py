"""Code shared by the companion tools anillos-cif and anillos-plot."""

VERSION = "1.0"     # the project's version (CMakeLists.txt)
