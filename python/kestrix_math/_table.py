"""The functions of kestrix_math: every ufunc, its docstring, the package's
type stubs and the tests are made from this one table.

`reports` maps each NumPy floating-point error that a function can raise on
long double elements to the arguments that raise it, as the library's
reference states them: a report of the C library (errno EDOM or ERANGE)
becomes the NumPy error named here, and an argument not listed raises
nothing. Double and float elements raise the same errors, and also those of
the one rounding to their type (see `NARROW_TYPES`).
"""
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


def _f(name, signature, summary, notes, reports, identity=None, types="fdg", own=False):
    return Function(name, "kestrix_" + name + "l", signature, summary, notes, tuple(reports), identity,
                    types, own)


#: The element types besides long double: a function with loops for them
#: computes each element in long double and rounds the result once.
NARROW_TYPES = {"d": "float64", "f": "float32"}


_NEXTAFTER = _f(
    "nextafter", "gg->g", "The neighbour of x1 in the long double format, in the direction of x2.",
    "x1 itself when x1 == x2 (nextafter(+0, -0) = +0); +-inf step to +-LDBL_MAX; "
    "steps into, within or out of the subnormal range raise nothing. The step is one of long "
    "double: the result is numpy.longdouble whatever the arguments' types, and an out= array "
    "of another type raises TypeError (numpy.nextafter steps in float64 and float32).",
    [("invalid", "x1 or x2 a NaN: returns NaN"),
     ("overflow", "a step beyond +-LDBL_MAX: returns +-inf")], types="g")

FUNCTIONS = (
    _f("acosh", "g->g", "Inverse hyperbolic cosine.", "acosh(1) = +0.",
       [("invalid", "x < 1 (-inf included) or x a NaN: returns NaN"),
        ("overflow", "x = +inf: returns +inf")]),
    _f("asinh", "g->g", "Inverse hyperbolic sine.", "Odd, bit for bit.",
       [("invalid", "x a NaN: returns NaN"),
        ("overflow", "x = +-inf: returns +-inf"),
        ("underflow", "x subnormal: returns x")]),
    _f("atanh", "g->g", "Inverse hyperbolic tangent.",
       "Finite for every |x| < 1, +-(1 - 2**-64) included.",
       [("invalid", "|x| > 1 (infinities included) or x a NaN: returns NaN"),
        ("divide", "x = +-1, the poles: returns +-inf"),
        ("underflow", "x subnormal: returns x")]),
    _f("cbrt", "g->g", "Real cube root.",
       "Subnormal x included; zeros and infinities return themselves.",
       [("invalid", "x a NaN: returns NaN")]),
    _f("erf", "g->g", "Error function.",
       "erf(+-inf) = +-1, erf(-0) = +0, otherwise odd. A NaN gives a NaN without an error.",
       [("underflow", "nonzero |x| below about 2.98e-4932, where |erf(x)| is subnormal: "
                      "returns that value")]),
    _f("erfc", "g->g", "Complementary error function, 1 - erf(x).",
       "erfc(-inf) = 2, erfc(+inf) = +0; +0 without an error from about 106.745 on. "
       "A NaN gives a NaN without an error.",
       [("underflow", "x in about [106.535, 106.745], where erfc(x) is subnormal: "
                      "returns that value")]),
    _f("expm1", "g->g", "exp(x) - 1.",
       "Finite up to x = ln(LDBL_MAX), about 11356.5234; exactly -1 for x <= -11356. "
       "A NaN gives a NaN without an error.",
       [("overflow", "x above 11356.5234062941439488 (+inf included): returns +inf"),
        ("underflow", "x subnormal: returns x")]),
    _f("log1p", "g->g", "Natural logarithm of 1 + x.",
       "Otherwise the platform's log1pl(x); NaN and +inf pass through without an error.",
       [("invalid", "x < -1 (-inf included): returns NaN"),
        ("divide", "x = -1, the pole: returns -inf")]),
    _f("lgamma", "g->g", "Logarithm of the absolute value of the gamma function, log|Gamma(x)|.",
       "lgamma(1) = lgamma(2) = +0. The sign of Gamma(x) is gammasgn(x). "
       "A NaN gives a NaN without an error.",
       [("invalid", "the poles: x = +-0, a negative integer, -inf: returns NaN"),
        ("overflow", "x = +inf or above about 1.05e4928: returns +inf")]),
    _f("tgamma", "g->g", "Gamma function.",
       "(x - 1)! exactly for the integers 1 to 26. A NaN gives a NaN without an error.",
       [("invalid", "the poles: x = +-0, a negative integer, -inf: returns NaN"),
        ("overflow", "Gamma(x) above LDBL_MAX (x above 1755.548342904462917, x = +inf, "
                     "0 < x < 1/LDBL_MAX): returns +inf; -1/LDBL_MAX < x < 0: returns -inf"),
        ("underflow", "x <= -20 where |Gamma(x)| underflows: returns +0; "
                      "a subnormal result: returns it")]),
    _f("trunc", "g->g", "x rounded toward zero.",
       "The sign of a zero is kept: trunc(-0.5) = -0.",
       [("invalid", "x = +inf: returns LDBL_MAX; x = -inf or a NaN: returns -LDBL_MAX")]),
    _f("round", "g->g", "x rounded to the nearest integer, halfway cases away from zero.",
       "+0 for every x in (-0.5, 0.5).",
       [("invalid", "x = +inf: returns LDBL_MAX; x = -inf or a NaN: returns -LDBL_MAX")]),
    _f("lround", "g->l", "x rounded to the nearest integer, halfway cases away from zero, as a long.",
       "The same values as llround: long is 64-bit here.",
       [("invalid", "round(x) outside [-2**63, 2**63 - 1], +-inf or a NaN: returns the maximum "
                    "2**63 - 1 for x > 0, else the minimum -2**63 (a NaN gives the minimum)")],
       types="g"),
    _f("llround", "g->q", "x rounded to the nearest integer, halfway cases away from zero, "
                          "as a long long.", "",
       [("invalid", "round(x) outside [-2**63, 2**63 - 1], +-inf or a NaN: returns the maximum "
                    "2**63 - 1 for x > 0, else the minimum -2**63 (a NaN gives the minimum)")],
       types="g"),
    _f("copysign", "gg->g", "x1 with the sign bit of x2.",
       "Any encoding, NaNs included; never an error.", []),
    _f("fmax", "gg->g", "The larger of x1 and x2; a NaN counts as missing data.",
       "Returns one argument bit for bit: x1 when the two compare equal "
       "(fmax(-0, +0) = -0), x2 when both are NaNs. Never an error.", [], "reorderable"),
    _f("fmin", "gg->g", "The smaller of x1 and x2; a NaN counts as missing data.",
       "Returns one argument bit for bit: x1 when the two compare equal "
       "(fmin(+0, -0) = +0), x2 when both are NaNs. Never an error.", [], "reorderable"),
    _f("hypot", "gg->g", "sqrt(x1**2 + x2**2) without undue overflow or underflow.",
       "A NaN beside a finite argument gives a NaN without an error; "
       "subnormal long double results raise nothing.",
       [("overflow", "an infinite argument (even beside a NaN), or a result above LDBL_MAX: "
                     "returns +inf")], "zero"),
    _NEXTAFTER,
    _NEXTAFTER._replace(name="nexttoward", symbol="kestrix_nexttowardl",
                        summary="The neighbour of x1 in the long double format, in the direction of x2: "
                                "the same function as nextafter."),
    _f("gammasgn", "g->g", "The sign of the gamma function: +1 or -1, so that "
                           "gammasgn(x) * exp(lgamma(x)) is Gamma(x).",
       "+1 for x > 0 (+inf included) and for +0, -1 for -0 (the signs of the one-sided limits at "
       "the pole 0); for x < 0 not an integer, (-1)**k with k the number of poles between x and 0 "
       "(-1 on (-1, 0), +1 on (-2, -1), ...); NaN at the other poles, the negative integers and "
       "-inf, where Gamma has no sign, and for a NaN. Exact, from the bits of x.", [], own=True),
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
    return "\n".join(lines)
