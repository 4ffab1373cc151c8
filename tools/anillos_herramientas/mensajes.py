"""The tools' words: each message written once in correct Spanish, shown with its accents when
the locale's character set is UTF-8 and transliterated to ASCII otherwise; one format for
errors and warnings (`<program>: error: <message>`, argparse's own); argparse in Spanish."""

import argparse
import locale
import os
import sys
import unicodedata

_utf8 = None


def utf8():
    """Whether the user's locale uses UTF-8.

    Python turns a "C" or "POSIX" locale into C.UTF-8 at start (and then runs in its UTF-8
    mode), so the locale it reports is not the user's: UTF-8 mode without PYTHONUTF8=1 means
    that the user's locale was the plain C one."""
    global _utf8
    if _utf8 is None:
        if sys.flags.utf8_mode and os.environ.get("PYTHONUTF8") != "1":
            _utf8 = False
        else:
            try:
                locale.setlocale(locale.LC_CTYPE, "")
                juego = locale.nl_langinfo(locale.CODESET)
            except (locale.Error, AttributeError):
                juego = ""
            _utf8 = juego.replace("-", "").lower() == "utf8"
    return _utf8


_ASCII = {"¿": "", "¡": "", "º": "o", "ª": "a", "·": ".", "×": "x", "–": "-", "—": "-",
          "≤": "<=", "≥": ">=", "…": "...", "“": '"', "”": '"', "‘": "'", "’": "'",
          "Å": "A", "θ": "theta", "φ": "phi", "τ": "tau"}


def ascii(texto):
    """Spanish text in plain ASCII: accents dropped, ñ as n, the opening marks left out."""
    texto = "".join(_ASCII.get(c, c) for c in texto)
    plano = unicodedata.normalize("NFKD", texto)
    return "".join(c for c in plano if not unicodedata.combining(c)).encode(
        "ascii", "replace").decode("ascii")


def texto(mensaje):
    """A message as the terminal shows it."""
    return mensaje if utf8() else ascii(mensaje)


def escribir(programa, clase, mensaje):
    print(texto("%s: %s: %s" % (programa, clase, mensaje)), file=sys.stderr)


def error(programa, mensaje):
    """An error that ends the run, on standard error."""
    escribir(programa, "error", mensaje)


def aviso(programa, mensaje):
    """A warning: the run goes on."""
    escribir(programa, "aviso", mensaje)


def nota(programa, mensaje):
    """A plain note on standard error (what was read, what was chosen)."""
    print(texto("%s: %s" % (programa, mensaje)), file=sys.stderr)


def plural(n, singular, plural_=None):
    """'1 anillo', '2 anillos': the number and the noun in agreement."""
    return "%d %s" % (n, singular if n == 1 else (plural_ or singular + "s"))


# argparse's own sentences (Python 3.9 to 3.13), in Spanish.
_ARGPARSE = {
    "usage: ": "uso: ",
    "positional arguments": "argumentos",
    "options": "opciones",
    "optional arguments": "opciones",
    "show this help message and exit": "muestra esta ayuda y termina",
    "show program's version number and exit": "muestra la versión y termina",
    "argument %(argument_name)s: %(message)s": "argumento %(argument_name)s: %(message)s",
    "unrecognized arguments: %s": "argumentos no reconocidos: %s",
    "the following arguments are required: %s": "faltan los argumentos: %s",
    "expected one argument": "falta el valor de la opción",
    "expected at most one argument": "se espera a lo sumo un valor",
    "expected at least one argument": "se espera al menos un valor",
    "invalid choice: %(value)r (choose from %(choices)s)":
        "valor no válido: %(value)r (elija entre %(choices)s)",
    "invalid %(type)s value: %(value)r": "valor no válido: %(value)r",
    "ambiguous option: %(option)s could match %(matches)s":
        "opción ambigua: %(option)s puede ser %(matches)s",
    "not allowed with argument %s": "no se admite junto con %s",
    "ignored explicit argument %r": "la opción no admite valor: %r",
    "one of the arguments %s is required": "hace falta uno de los argumentos %s",
    "unexpected option string: %s": "opción inesperada: %s",
    "%(prog)s: error: %(message)s\n": "%(prog)s: error: %(message)s\n",
}
_ARGPARSE_PLURAL = {
    "expected %s argument": ("se espera %s valor", "se esperan %s valores"),
}


def _traducir(original):
    return texto(_ARGPARSE.get(original, original)) if original else original


def _traducir_plural(singular, plural_, n):
    if singular in _ARGPARSE_PLURAL:
        return texto(_ARGPARSE_PLURAL[singular][0 if n == 1 else 1])
    return singular if n == 1 else plural_


argparse._ = _traducir
argparse.ngettext = _traducir_plural


class Analizador(argparse.ArgumentParser):
    """argparse in Spanish, with the help in the terminal's character set."""

    def __init__(self, *args, **kwargs):
        for clave in ("description", "epilog"):
            if kwargs.get(clave):
                kwargs[clave] = texto(kwargs[clave])
        super().__init__(*args, **kwargs)

    def add_argument(self, *args, **kwargs):
        for clave in ("help", "metavar"):
            if isinstance(kwargs.get(clave), str):
                kwargs[clave] = texto(kwargs[clave])
        return super().add_argument(*args, **kwargs)

    def error(self, message):
        self.print_usage(sys.stderr)
        self.exit(2, "%s: error: %s\n" % (self.prog, texto(message)))


def tipo(funcion):
    """An argparse type whose refusal (argparse.ArgumentTypeError) reads in the terminal's
    character set; the function's name never reaches the user."""
    def convertir(valor):
        try:
            return funcion(valor)
        except argparse.ArgumentTypeError as motivo:
            raise argparse.ArgumentTypeError(texto(str(motivo)))
    convertir.__name__ = "valor"
    return convertir
