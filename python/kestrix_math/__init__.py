"""kestrix_math: the special functions of kestrix-math as NumPy ufuncs on
numpy.longdouble (the x87 80-bit extended format), float64 and float32.

    import numpy as np, kestrix_math as km
    km.erfc(np.longdouble("3"))    # long double, bit for bit the C library's
    km.erf(np.linspace(0, 1, 5))   # float64 in, float64 out

Every element is computed by the library's own C entry point (kestrix_erfcl
for erfc, and so on): a long double element bit for bit as the C library
computes it, a float64 or float32 one converted exactly to long double and
its result rounded once. Its errno reports become NumPy floating-point
errors, governed by np.errstate and np.seterr: EDOM -> invalid, ERANGE at a
pole (log1p(-1), atanh(+-1)) -> divide, other ERANGE with an infinite result
-> overflow, ERANGE with a zero or subnormal result -> underflow, a rounding
report (trunc and round of NaN or +-inf, lround and llround out of range) ->
invalid; a float64 or float32 result that the rounding takes beyond its
type's range raises overflow, or underflow. Nothing else is raised: flags
that the library's internal arithmetic leaves behind never show.
"""
import glob as _glob
import os as _os

try:
    from . import _ufuncs
except ImportError as _error:
    if _glob.glob(_os.path.join(_os.path.dirname(_os.path.abspath(__file__)), "_ufuncs*.so")):
        raise
    # The source folder python/kestrix_math, where nothing is built.
    raise ImportError(
        "kestrix_math is imported from its source folder %s, where its C module is not built. "
        "Install the package and import it from there: /usr/bin/python3 -m pip install "
        "--no-build-isolation --target DIR ./python (then PYTHONPATH=DIR), or into a venv; "
        "see python/README.md in the repository. To run its tests, use "
        "`scripts/test -L python`, or install it and run pytest from outside python/ with DIR "
        "on PYTHONPATH." % _os.path.dirname(_os.path.abspath(__file__))) from _error
from . import _worst_cases
from ._table import FUNCTIONS, NOT_EXPORTED, docstring as _docstring, flags as _flags
from ._version import __version__  # written by the build from include/kestrix/math/version.h

#: The shared library that every ufunc calls, installed beside this file.
library_path = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), "libkestrix_math.so.1")

_IDENTITY = {None: _ufuncs.IDENTITY_NONE, "reorderable": _ufuncs.IDENTITY_REORDERABLE,
             "zero": _ufuncs.IDENTITY_ZERO}

for _f in FUNCTIONS:
    globals()[_f.name] = _ufuncs.make_ufunc(library_path, _f.symbol, _f.name, _f.signature, _f.types,
                                            _flags(_f, _ufuncs), _docstring(_f, _worst_cases.WORST),
                                            _IDENTITY[_f.identity])

__all__ = [_f.name for _f in FUNCTIONS if _f.name not in NOT_EXPORTED]
del _f

# Names that scipy.special gives to functions this package has under C's
# names; Python's own suggestion for km.gamma would be lgamma.
_C_NAMES = {"gamma": ("tgamma", "the gamma function"), "gammaln": ("lgamma", "log|gamma(x)|")}


def __getattr__(name):
    if name in _C_NAMES:
        c_name, what = _C_NAMES[name]
        error = AttributeError("module %r has no attribute %r: %s is km.%s (%s.%s), named as in C's math.h"
                               % (__name__, name, what, c_name, __name__, c_name))
        # A name that is not a string: Python adds no suggestion of its own.
        error.name = None
        raise error
    raise AttributeError("module %r has no attribute %r" % (__name__, name))
