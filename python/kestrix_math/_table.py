"""The functions of kestrix_math: every ufunc, its docstring, the package's
type stubs and the tests are made from this one table.

What each function returns for its special arguments and which errors it
raises are not written here: they come from the library's table of every
function's facts, docs/functions.json (installed in the package as
functions.json), whose examples the C test suite runs against the library.
`reports` maps each NumPy floating-point error that a function can raise on
long double elements to the arguments that raise it: a report of the C
library (errno EDOM or ERANGE) becomes the NumPy error the table names, and
an argument not listed raises nothing. Double and float elements raise the
same errors, and also those of the one rounding to their type (see
`NARROW_TYPES`); where their value differs from the long double one (trunc
of a NaN: -LDBL_MAX, which is -inf in float64), the table says so.
"""
import json
import os
import re
from typing import NamedTuple, Optional, Tuple


class Function(NamedTuple):
    name: str
    symbol: str  # the C entry point: of libkestrix_math.so.1, or the package's own (`own`)
    signature: str  # 'g->g', 'gg->g', 'g->l' or 'g->q' (NumPy type characters)
    summary: str
    notes: str
    reports: Tuple[Tuple[str, str], ...]  # (NumPy error, when)
    identity: Optional[str] = None  # reduce: None, "reorderable" or "zero"
    types: str = "fdg"  # element types of the loops, NumPy's order of search (narrowest first)
    own: bool = False  # computed by the package from the library's header, not exported by it


def _facts_path():
    """functions.json beside this file in an installed package, else the
    source tree's docs/functions.json."""
    here = os.path.dirname(os.path.abspath(__file__))
    installed = os.path.join(here, "functions.json")
    if os.path.isfile(installed):
        return installed
    return os.path.join(os.path.dirname(os.path.dirname(here)), "docs", "functions.json")


with open(_facts_path(), encoding="utf-8") as _file:
    FACTS = json.load(_file)
_BY_NAME = {f["name"]: f for f in FACTS["functions"]}

#: The table's Markdown text in the ASCII of a docstring.
_ASCII = (("`", ""), ("−", "-"), ("±", "+-"), ("∞", "inf"), ("≤", "<="), ("≥", ">="), ("×", "*"),
          ("√", "sqrt"), ("Γ", "Gamma"), ("²", "**2"), ("³", "**3"), ("≈", "~"), ("^", "**"))


def ascii_text(text: str) -> str:
    for old, new in _ASCII:
        text = text.replace(old, new)
    return text


def cases(name: str):
    """The cases of the table's function `name` (those of the function it is
    the same as, for nexttoward)."""
    f = _BY_NAME[name]
    return _BY_NAME[f.get("same_as", name)]["cases"]


def _arguments(text: str, binary: bool) -> str:
    """The table's x and y as the ufunc's x1 and x2."""
    if binary:
        text = re.sub(r"\bx\b", "x1", text)
        text = re.sub(r"\by\b", "x2", text)
    return text


def _notes(name: str, extra: str, binary: bool) -> str:
    """The special values without a report, one a line, then what the
    function never does, then `extra`."""
    f = _BY_NAME[name]
    lines = [f"    {c['when']}: {c['returns']}" for c in cases(name) if not c["errno"]]
    if lines:
        lines.insert(0, "Special values (no floating-point error):")
    if "never" in f:
        lines.append(f"It never {f['never']}.")
    text = _arguments(ascii_text("\n".join(lines)), binary)
    return "\n".join(t for t in (text, extra) if t)


def _reports(name: str, narrow: bool, binary: bool):
    """(NumPy error, "when: returns value") of every report of `name`."""
    out = []
    for c in cases(name):
        if c["errno"]:
            when = ascii_text(f"{c['when']}: returns {c['returns']}")
            if narrow and "narrow" in c:
                when += ascii_text(f" ({c['narrow']} in float64 and float32)")
            out.append((c["numpy"], _arguments(when, binary)))
    return out


def _f(name, signature, summary, extra="", identity=None, types="fdg", own=False):
    binary = signature == "gg->g"
    return Function(name, "kestrix_" + name + "l", signature, summary, _notes(name, extra, binary),
                    tuple(_reports(name, types != "g", binary)), identity, types, own)


#: The element types besides long double: a function with loops for them
#: computes each element in long double and rounds the result once.
NARROW_TYPES = {"d": "float64", "f": "float32"}


_NEXTAFTER_STEP = ("The step is one of long double: the result is numpy.longdouble whatever the "
                   "arguments' types, and an out= array of another type raises TypeError "
                   "(numpy.nextafter steps in float64 and float32).")

FUNCTIONS = (
    _f("acosh", "g->g", "Inverse hyperbolic cosine."),
    _f("asinh", "g->g", "Inverse hyperbolic sine."),
    _f("atanh", "g->g", "Inverse hyperbolic tangent."),
    _f("cbrt", "g->g", "Real cube root."),
    _f("erf", "g->g", "Error function."),
    _f("erfc", "g->g", "Complementary error function, 1 - erf(x)."),
    _f("expm1", "g->g", "exp(x) - 1."),
    _f("log1p", "g->g", "Natural logarithm of 1 + x."),
    _f("lgamma", "g->g", "Logarithm of the absolute value of the gamma function, log|Gamma(x)|.",
       "The sign of Gamma(x) is gammasgn(x)."),
    _f("tgamma", "g->g", "Gamma function."),
    _f("trunc", "g->g", "x rounded toward zero."),
    _f("round", "g->g", "x rounded to the nearest integer, halfway cases away from zero."),
    _f("lround", "g->l", "x rounded to the nearest integer, halfway cases away from zero, as a long.",
       "The same values as llround: long is 64-bit here.", types="g"),
    _f("llround", "g->q", "x rounded to the nearest integer, halfway cases away from zero, "
                          "as a long long.", types="g"),
    _f("copysign", "gg->g", "x1 with the sign bit of x2."),
    _f("fmax", "gg->g", "The larger of x1 and x2; a NaN counts as missing data.", identity="reorderable"),
    _f("fmin", "gg->g", "The smaller of x1 and x2; a NaN counts as missing data.", identity="reorderable"),
    _f("hypot", "gg->g", "sqrt(x1**2 + x2**2) without undue overflow or underflow.", identity="zero"),
    _f("nextafter", "gg->g", "The neighbour of x1 in the long double format, in the direction of x2.",
       _NEXTAFTER_STEP, types="g"),
    _f("nexttoward", "gg->g", "The neighbour of x1 in the long double format, in the direction of x2: "
                              "the same function as nextafter.", _NEXTAFTER_STEP, types="g"),
    _f("gammasgn", "g->g", "The sign of the gamma function: +1 or -1, so that "
                           "gammasgn(x) * exp(lgamma(x)) is Gamma(x).", own=True),
)

#: The names that `from kestrix_math import *` leaves out: round would
#: shadow the builtin (numpy's star import leaves out its round too).
NOT_EXPORTED = ("round",)


def flags(f: Function, ufuncs) -> int:
    """make_ufunc's flags for the table entry `f` (constants of `ufuncs`)."""
    value = 0
    if any(error == "divide" for error, _ in f.reports):
        value |= ufuncs.FLAG_POLES_DIVIDE
    if f.signature == "gg->g" and f.types == "g":
        value |= ufuncs.FLAG_LONGDOUBLE_ONLY
    return value


def accuracy(f: Function, worst) -> Optional[str]:
    """The worst known error of `f` in words, from `worst`: the kestrix rows
    of tests/accuracy/worst_cases.csv, {function: ((range, ulp), ...)}, as
    the build records them (the table the manual pages are made from). Ranges
    named "absolute x 2^-64" hold absolute errors in units of 2**-64."""
    rows = worst.get(f.name)
    if not rows:
        return "Exact for every argument." if f.own else None
    relative = [(ulp, r) for r, ulp in rows if "absolute" not in r]
    absolute = [(ulp, r) for r, ulp in rows if "absolute" in r]
    if all(ulp == 0 for ulp, _ in relative + absolute):
        return "Exact for every argument."
    ulp, where = max(relative)
    text = (f"Worst known error: {ulp:.2f} ulp of long double (on {where}), from the library's "
            f"search for worst cases")
    for units, where in absolute:
        where = where.replace(", absolute x 2^-64", "")
        text += f"; {units * 2.0 ** -64:.2g} absolute {where}"
    text += ". A float64 or float32 result is the long double result rounded once"
    text += (", within about 0.5 ulp of its own type except near the zeros, where the error stays "
             "absolute." if absolute else ", within about 0.5 ulp of its own type.")
    return text


def docstring(f: Function, worst=None) -> str:
    """The ufunc's docstring: what it computes, its special values, its
    accuracy (from `worst`, see accuracy()), and the NumPy floating-point
    errors it raises (governed by np.errstate)."""
    lines = [f"{f.summary}", ""]
    if f.notes:
        lines += [f.notes, ""]
    names = "x1 and x2 are" if f.signature == "gg->g" else "x is"
    if f.types == "g":
        if f.signature == "gg->g":
            lines.append(f"{names} numpy.longdouble (x87 80-bit), other real types cast to it by "
                         f"NumPy's rules; so is the result.")
        else:
            result = {"g->l": "numpy.int_ (long)", "g->q": "numpy.longlong"}[f.signature]
            lines.append(f"{names} numpy.longdouble (x87 80-bit; other real types are cast to it by "
                         f"NumPy's rules), the result {result}.")
    else:
        lines.append(f"{names} numpy.longdouble (x87 80-bit), float64 or float32, and the result "
                     f"has that type, as NumPy's casting chooses the loop (float16 and small "
                     f"integers: float32; other integers: float64). Every element is converted "
                     f"exactly to long double and the result rounded once to the type.")
    lines.append(f"Each element is computed by {f.symbol} "
                 + ("of the header kestrix/math.h." if f.own else "of kestrix-math."))
    text = accuracy(f, worst or {})
    if text:
        lines += ["", text]
    lines.append("")
    if f.reports:
        lines.append("Floating-point errors (np.errstate governs them):")
        lines += [f"    {error}: {when}" for error, when in f.reports]
        if f.types != "g":
            lines.append("and of float64 and float32 results, when no error above applies:")
            lines.append("    overflow: a finite result beyond the type's largest value: returns +-inf")
            lines.append("    underflow: a result that the rounding changes into a subnormal or a zero")
        lines.append("Any other argument raises none.")
    else:
        lines.append("Raises no floating-point error.")
    text = "\n".join(lines)
    terms = [t for t in FACTS["terms"] if t["term"].startswith(("LDBL_", "root_eps")) and t["term"] in text]
    if terms:
        text += "\n\n" + "\n".join(ascii_text(f"{t['term']}: {t['means']}.") for t in terms)
    return text
