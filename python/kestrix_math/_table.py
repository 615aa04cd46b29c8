"""The twenty functions of kestrix_math: every ufunc, its docstring and the
tests are made from this one table.

`reports` maps each NumPy floating-point error that a function can raise to
the arguments that raise it, as the library's reference states them: a report
of the C library (errno EDOM or ERANGE) becomes the NumPy error named here,
and an argument not listed raises nothing.
"""
from typing import NamedTuple, Optional, Tuple


class Function(NamedTuple):
    name: str
    symbol: str  # the C entry point in libkestrix_math.so.1
    signature: str  # 'g->g', 'gg->g', 'g->l' or 'g->q' (NumPy type characters)
    summary: str
    notes: str
    reports: Tuple[Tuple[str, str], ...]  # (NumPy error, when)
    identity: Optional[str] = None  # reduce: None, "reorderable" or "zero"


def _f(name, signature, summary, notes, reports, identity=None):
    return Function(name, "kestrix_" + name + "l", signature, summary, notes, tuple(reports), identity)


_NEXTAFTER = _f(
    "nextafter", "gg->g", "The neighbour of x in the direction of y.",
    "x itself when x == y (nextafter(+0, -0) = +0); +-inf step to +-LDBL_MAX; "
    "steps into, within or out of the subnormal range raise nothing.",
    [("invalid", "x or y a NaN: returns NaN"),
     ("overflow", "a step beyond +-LDBL_MAX: returns +-inf")])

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
        ("overflow", "x = +-1: returns +-inf"),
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
        ("overflow", "x = -1: returns -inf")]),
    _f("lgamma", "g->g", "Logarithm of the absolute value of the gamma function, log|Gamma(x)|.",
       "lgamma(1) = lgamma(2) = +0. The sign of Gamma(x) is not returned. "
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
                    "2**63 - 1 for x > 0, else the minimum -2**63 (a NaN gives the minimum)")]),
    _f("llround", "g->q", "x rounded to the nearest integer, halfway cases away from zero, "
                          "as a long long.", "",
       [("invalid", "round(x) outside [-2**63, 2**63 - 1], +-inf or a NaN: returns the maximum "
                    "2**63 - 1 for x > 0, else the minimum -2**63 (a NaN gives the minimum)")]),
    _f("copysign", "gg->g", "x with the sign bit of y.",
       "Any encoding, NaNs included; never an error.", []),
    _f("fmax", "gg->g", "The larger of x and y; a NaN counts as missing data.",
       "Returns one argument bit for bit: x when the two compare equal "
       "(fmax(-0, +0) = -0), y when both are NaNs. Never an error.", [], "reorderable"),
    _f("fmin", "gg->g", "The smaller of x and y; a NaN counts as missing data.",
       "Returns one argument bit for bit: x when the two compare equal "
       "(fmin(+0, -0) = +0), y when both are NaNs. Never an error.", [], "reorderable"),
    _f("hypot", "gg->g", "sqrt(x**2 + y**2) without undue overflow or underflow.",
       "A NaN beside a finite argument gives a NaN without an error; "
       "subnormal results raise nothing.",
       [("overflow", "an infinite argument (even beside a NaN), or a result above LDBL_MAX: "
                     "returns +inf")], "zero"),
    _NEXTAFTER,
    _NEXTAFTER._replace(name="nexttoward", symbol="kestrix_nexttowardl",
                        summary="The neighbour of x in the direction of y: the same function as nextafter."),
)


def docstring(f: Function) -> str:
    """The ufunc's docstring: what it computes, its special values, and the
    NumPy floating-point errors it raises (governed by np.errstate)."""
    lines = [f"{f.summary}", ""]
    if f.notes:
        lines += [f.notes, ""]
    if f.signature == "gg->g":
        lines.append("Arguments and result are numpy.longdouble (x87 80-bit); other real types "
                     "are cast to it by NumPy's rules.")
    else:
        result = {"g->g": "numpy.longdouble", "g->l": "numpy.int_ (long)",
                  "g->q": "numpy.longlong"}[f.signature]
        lines.append(f"The argument is numpy.longdouble (x87 80-bit; other real types are cast to "
                     f"it by NumPy's rules), the result {result}.")
    lines.append(f"Each element is computed by {f.symbol} of kestrix-math.")
    lines.append("")
    if f.reports:
        lines.append("Floating-point errors (np.errstate governs them):")
        lines += [f"    {error}: {when}" for error, when in f.reports]
        lines.append("Any other argument raises none.")
    else:
        lines.append("Raises no floating-point error.")
    return "\n".join(lines)
