"""kestrix_math: the special functions of kestrix-math as NumPy ufuncs on
numpy.longdouble, the x87 80-bit extended format.

    import numpy as np, kestrix_math as km
    km.erfc(np.longdouble("3"))

Every element is computed by the library's own C entry point (kestrix_erfcl
for erfc, and so on), so results are bit for bit those of the C library.
Its errno reports become NumPy floating-point errors, governed by
np.errstate and np.seterr: EDOM -> invalid, ERANGE with an infinite result ->
overflow, ERANGE with a zero or subnormal result -> underflow, a rounding
report (trunc and round of NaN or +-inf, lround and llround out of range) ->
invalid. Nothing else is raised: flags that the library's internal
arithmetic leaves behind never show.
"""
import os as _os

from . import _ufuncs
from ._table import FUNCTIONS, docstring as _docstring

__version__ = "1.0.0"

#: The shared library that every ufunc calls, installed beside this file.
library_path = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), "libkestrix_math.so.1")

_IDENTITY = {None: _ufuncs.IDENTITY_NONE, "reorderable": _ufuncs.IDENTITY_REORDERABLE,
             "zero": _ufuncs.IDENTITY_ZERO}

for _f in FUNCTIONS:
    globals()[_f.name] = _ufuncs.make_ufunc(library_path, _f.symbol, _f.name, _f.signature,
                                            _docstring(_f), _IDENTITY[_f.identity])

__all__ = [_f.name for _f in FUNCTIONS]
del _f
