"""Direct calls of the entry points over whole arrays (direct_calls.c, built
here with the C compiler), raw x87 patterns, and the comparison of the ten
significant bytes of long double values. Shared by the tests and by
bench/python_ufuncs.py."""
import ctypes
import os
import subprocess
import sysconfig

import numpy as np

import kestrix_math as km

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "direct_calls.c")
INCLUDE = os.path.join(HERE, "..", "..", "include")  # the library's headers

_c_types = {"g": np.longdouble, "l": np.int_, "q": np.longlong}


def build_helper(directory):
    """Compiles direct_calls.c into `directory` and loads it (as a PyDLL,
    so that run_inner_loop runs with the GIL held)."""
    out = os.path.join(directory, "direct_calls.so")
    subprocess.check_call([os.environ.get("CC", "cc"), "-O2", "-shared", "-fPIC", "-o", out, SOURCE,
                           "-I" + sysconfig.get_paths()["include"], "-I" + np.get_include(), "-I" + INCLUDE, "-lm"])
    return Direct(ctypes.PyDLL(out))


def signature_types(f):
    """(argument dtypes, result dtype) of a table entry's signature."""
    args, result = f.signature.split("->")
    return [np.dtype(_c_types[c]) for c in args], np.dtype(_c_types[result])


class Direct:
    def __init__(self, helper):
        self.helper = helper
        self.library = ctypes.CDLL(km.library_path)

    def entry(self, f):
        source = self.helper if f.own else self.library
        return ctypes.cast(getattr(source, ("own_" if f.own else "") + f.symbol), ctypes.c_void_p)

    def call(self, f, *args):
        """Results, errno values and fetestexcept flags of the entry point of
        table entry `f` called on each element of the argument arrays."""
        args = [np.ascontiguousarray(a, dtype=np.longdouble) for a in args]
        n = args[0].size
        _, result_type = signature_types(f)
        r = np.empty(n, result_type)
        err = np.empty(n, np.intc)
        flags = np.empty(n, np.intc)
        record = getattr(self.helper, "record_" + f.signature.replace("->", "_"))
        record(self.entry(f), *[a.ctypes.data_as(ctypes.c_void_p) for a in args],
               r.ctypes.data_as(ctypes.c_void_p), err.ctypes.data_as(ctypes.c_void_p),
               flags.ctypes.data_as(ctypes.c_void_p), ctypes.c_long(n))
        return r, err, flags

    def time(self, f, *args, out=None):
        """ns per call of the plain C loop over the argument arrays, writing
        into `out` (a contiguous array of the result type) when given."""
        args = [np.ascontiguousarray(a, dtype=np.longdouble) for a in args]
        _, result_type = signature_types(f)
        r = np.empty(args[0].size, result_type) if out is None else out
        assert r.dtype == result_type and r.flags.c_contiguous and r.size == args[0].size
        timed = getattr(self.helper, "time_" + f.signature.replace("->", "_"))
        timed.restype = ctypes.c_double
        return timed(self.entry(f), *[a.ctypes.data_as(ctypes.c_void_p) for a in args],
                     r.ctypes.data_as(ctypes.c_void_p), ctypes.c_long(args[0].size))

    def time_float64(self, f, *args, out):
        """ns per call of the plain C loop of the float64 face: each double
        converted to long double, the entry point, the result rounded to
        double, into `out` (contiguous float64)."""
        args = [np.ascontiguousarray(a, dtype=np.float64) for a in args]
        assert out.dtype == np.float64 and out.flags.c_contiguous and out.size == args[0].size
        timed = getattr(self.helper, "time_" + f.signature.replace("g", "d").replace("->", "_"))
        timed.restype = ctypes.c_double
        return timed(self.entry(f), *[a.ctypes.data_as(ctypes.c_void_p) for a in args],
                     out.ctypes.data_as(ctypes.c_void_p), ctypes.c_long(args[0].size))

    def run_inner_loop(self, ufunc, x, sentinel, raised):
        """(result, errno, x87 flags, MXCSR flags) after the g->g ufunc's
        inner loop ran on x, called with errno = sentinel and the FE_* flags
        `raised` set."""
        x = np.ascontiguousarray(x, dtype=np.longdouble)
        r = np.empty_like(x)
        out = [ctypes.c_int() for _ in range(3)]
        self.helper.run_inner_loop(ctypes.py_object(ufunc), x.ctypes.data_as(ctypes.c_void_p),
                                   r.ctypes.data_as(ctypes.c_void_p), ctypes.c_long(x.size),
                                   ctypes.c_int(sentinel), ctypes.c_int(raised),
                                   *[ctypes.byref(o) for o in out])
        return (r,) + tuple(o.value for o in out)


def significant(a):
    """The ten significant bytes of each long double of `a`, as rows."""
    a = np.ascontiguousarray(a, dtype=np.longdouble)
    return a.reshape(-1).view(np.uint8).reshape(-1, 16)[:, :10]


def from_bits(se, m):
    """Long doubles from sign-and-exponent words and significands (arrays)."""
    se = np.asarray(se, np.uint16).reshape(-1)
    m = np.asarray(m, np.uint64).reshape(-1)
    raw = np.zeros((se.size, 16), np.uint8)
    raw[:, :8] = m.view(np.uint8).reshape(-1, 8)
    raw[:, 8:10] = se.view(np.uint8).reshape(-1, 2)
    return raw.reshape(-1).view(np.longdouble)


def bits_text(v):
    """0xSEEE:MMMMMMMMMMMMMMMM, as kestrix-calc prints a value."""
    b = significant(np.longdouble(v) if np.isscalar(v) else v)[0]
    return "0x%04x:%016x" % (int.from_bytes(b[8:10].tobytes(), "little"),
                             int.from_bytes(b[:8].tobytes(), "little"))


INTEGER_BIT = np.uint64(1 << 63)


def patterns(rng, n):
    """n raw 80-bit patterns over every x87 encoding class, each about
    equally often: zeros, subnormals, pseudo-denormals, normals of any
    exponent, normals between 2**-80 and 2**66 (short significands among
    them, so that integers, halves and the functions' thresholds occur),
    infinities, quiet and signalling NaNs, unnormals and pseudo-zeros,
    pseudo-infinities and pseudo-NaNs. Random padding bytes."""
    classes = 10
    cls = rng.integers(0, classes, n)
    sign = rng.integers(0, 2, n).astype(np.uint16) << np.uint16(15)
    m = rng.integers(0, 2**64, n, dtype=np.uint64, endpoint=False)
    e = rng.integers(1, 0x7fff, n).astype(np.uint16)
    near = rng.integers(16383 - 80, 16383 + 66, n).astype(np.uint16)
    short = m & ~(np.uint64(2**64 - 1) >> rng.integers(1, 16, n).astype(np.uint64))
    low = ~INTEGER_BIT
    quiet = np.uint64(1 << 62)
    table = [
        (np.uint16(0), np.uint64(0)),                      # zeros
        (np.uint16(0), (m & low) | np.uint64(1)),          # subnormals
        (np.uint16(0), m | INTEGER_BIT),                   # pseudo-denormals
        (e, m | INTEGER_BIT),                              # normals, any exponent
        (near, m | INTEGER_BIT),                           # normals between 2**-80 and 2**66
        (near, short | INTEGER_BIT),                       # short significands there
        (np.uint16(0x7fff), INTEGER_BIT),                  # infinities
        (np.uint16(0x7fff), m | INTEGER_BIT | quiet),      # quiet NaNs
        (np.uint16(0x7fff), ((m & ~quiet) | INTEGER_BIT | np.uint64(1))),  # signalling NaNs
        (e, m & low),                                      # unnormals, pseudo-zeros
    ]
    se = np.zeros(n, np.uint16)
    mm = np.zeros(n, np.uint64)
    for k, (ek, mk) in enumerate(table):
        pick = cls == k
        se[pick] = np.broadcast_to(ek, (n,))[pick]
        mm[pick] = np.broadcast_to(mk, (n,))[pick]
    # A tenth of the unnormal class: pseudo-NaNs, and pseudo-infinities
    # (significand zero) among them.
    pseudo = (cls == 9) & (rng.integers(0, 10, n) == 0)
    se[pseudo] = 0x7fff
    mm[pseudo & (rng.integers(0, 2, n) == 0)] = 0
    se |= sign
    x = from_bits(se, mm)
    raw = x.view(np.uint8).reshape(-1, 16)
    raw[:, 10:] = rng.integers(0, 256, (n, 6), dtype=np.uint8)
    return x
