#!/usr/bin/python3
"""Speed of the kestrix_math ufuncs: for each function, on the same
contiguous long double arguments (10**6 by default), the ufunc's ns per
element beside the plain C loop's ns per call of the same entry point (the
loop of python/tests/direct_calls.c, built here, called through the same
function pointer), and mpmath's ns per element at 64-bit precision on a
sample of those arguments. Then the float64 loops on the same arguments
rounded to float64, beside the plain C loop over the same entry point with
the two conversions, and beside what a float64 user without SciPy has: a
Python loop over math.erf, math.gamma, math.lgamma, math.expm1, math.log1p,
math.cbrt and math.hypot (np.fromiter over map, on a sample). The arguments
are timed in blocks of 65536, the ufunc and the C loop one after the other
on each block, and each block's time is the fastest of --repeat runs: the
ratios come from one run under the same machine load. Prints two Markdown
tables and the targets: ufunc <= 1.10 x C loop + 2 ns (both faces), and
mpmath / ufunc >= 10. A third table: the float64 ufunc against the long
double one on the same values (target <= 1.05) and, for the exact functions,
against NumPy's own on float64 (target <= 3).

Run with Debian's interpreter and the package on the path, e.g. from the
build tree of scripts/test:
    PYTHONPATH=build/tests/python/site /usr/bin/python3 bench/python_ufuncs.py
"""
import argparse
import math
import os
import sys
import tempfile
import time

import mpmath
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python", "tests"))
import direct  # noqa: E402
import kestrix_math as km  # noqa: E402

LD = np.longdouble
mp = mpmath.mp
BLOCK = 1 << 16  # elements timed at once


def _round(x):
    return mpmath.sign(x) * mpmath.floor(abs(x) + mpmath.mpf(0.5))


def _step(x, y):
    """The neighbour of x toward y at the working precision of 64 bits."""
    return x + mpmath.sign(y - x) * mpmath.ldexp(1, mpmath.frexp(x)[1] - 64)


# Arguments of each function (uniform on the interval, both intervals for two
# arguments) and its mpmath counterpart.
CASES = {
    "acosh": ((1, 1e4), mpmath.acosh),
    "asinh": ((-1e4, 1e4), mpmath.asinh),
    "atanh": ((-1, 1), mpmath.atanh),
    "cbrt": ((-1e6, 1e6), mpmath.cbrt),
    "erf": ((-6, 6), mpmath.erf),
    "erfc": ((-5, 30), mpmath.erfc),
    "expm1": ((-20, 20), mpmath.expm1),
    "log1p": ((-0.9, 100), mpmath.log1p),
    "lgamma": ((0.1, 100), mpmath.loggamma),
    "tgamma": ((0.1, 170), mpmath.gamma),
    "trunc": ((-1e6, 1e6), lambda x: mpmath.floor(x) if x >= 0 else mpmath.ceil(x)),
    "round": ((-1e6, 1e6), _round),
    "lround": ((-1e6, 1e6), lambda x: int(_round(x))),
    "llround": ((-1e6, 1e6), lambda x: int(_round(x))),
    "copysign": ((-100, 100), lambda x, y: abs(x) if y >= 0 else -abs(x)),
    "fmax": ((-100, 100), max),
    "fmin": ((-100, 100), min),
    "hypot": ((-1e4, 1e4), mpmath.hypot),
    "nextafter": ((-100, 100), _step),
    "nexttoward": ((-100, 100), _step),
    "gammasgn": ((-100, 100), lambda x: mpmath.sign(mpmath.gamma(x))),
}

# What a float64 user without SciPy calls instead, element by element.
PYTHON_MATH = {"erf": math.erf, "tgamma": math.gamma, "lgamma": math.lgamma, "expm1": math.expm1,
               "log1p": math.log1p, "cbrt": getattr(math, "cbrt", lambda v: math.copysign(abs(v) ** (1 / 3), v)),
               "hypot": math.hypot}


def arguments(rng, interval, n):
    """n long doubles on the interval with all 64 significand bits in use."""
    lo, hi = interval
    u = LD(lo) + (LD(hi) - LD(lo)) * rng.random(n).astype(LD)
    return u * (1 + rng.random(n).astype(LD) * LD(2) ** -52)


def to_mpf(v):
    m, e = np.frexp(v)
    return mpmath.ldexp(mpmath.mpf(int(np.ldexp(m, 64))), int(e) - 64)


def time_blocks(ufunc, c_loop, args, out_u, out_c, repeat):
    """ns per element of the ufunc and of c_loop(*args, out=) (which returns
    its ns per call) on the arguments, into out_u and out_c. Block by block,
    the ufunc then the C loop on the same block, each block's time the
    fastest of `repeat`: a moment of load from other work on the machine
    spoils one block of one run, not the figure."""
    n = args[0].size
    blocks = [slice(s, min(s + BLOCK, n)) for s in range(0, n, BLOCK)]
    best_u, best_c = [float("inf")] * len(blocks), [float("inf")] * len(blocks)
    with np.errstate(all="ignore"):
        ufunc(*args, out=out_u)  # warm: pages of the output, the library's tables
        c_loop(*args, out=out_c)
        for _ in range(repeat):
            for j, b in enumerate(blocks):
                block_args = [a[b] for a in args]
                start = time.perf_counter_ns()
                ufunc(*block_args, out=out_u[b])
                best_u[j] = min(best_u[j], time.perf_counter_ns() - start)
                best_c[j] = min(best_c[j], c_loop(*block_args, out=out_c[b]) * (b.stop - b.start))
    return sum(best_u) / n, sum(best_c) / n


def measure(f, calls, rng, n, repeat, sample):
    interval, reference = CASES[f.name]
    u = getattr(km, f.name)
    args = [arguments(rng, interval, n) for _ in range(u.nin)]
    _, result_type = direct.signature_types(f)
    out_u, out_c = np.empty(n, result_type), np.empty(n, result_type)
    ufunc_ns, c_ns = time_blocks(u, lambda *a, out: calls.time(f, *a, out=out), args, out_u, out_c, repeat)
    same = (direct.significant(out_u) == direct.significant(out_c)).all() if result_type == LD \
        else (out_u == out_c).all()
    assert same, f.name  # the ufunc computed what the C loop computed

    mp.prec = 64
    points = [[to_mpf(a[i]) for a in args] for i in range(sample)]
    mpmath_ns = float("inf")
    for _ in range(3):
        start = time.perf_counter_ns()
        for p in points:
            reference(*p)
        mpmath_ns = min(mpmath_ns, (time.perf_counter_ns() - start) / sample)
    return ufunc_ns, c_ns, mpmath_ns


def measure_float64(f, calls, rng, n, repeat, sample):
    """ns per element of the float64 ufunc, of the C loop of the float64
    face, and of the Python loop over math (None where math has no such
    function), on arguments of the function's interval rounded to float64."""
    interval, _ = CASES[f.name]
    u = getattr(km, f.name)
    args = [arguments(rng, interval, n).astype(np.float64) for _ in range(u.nin)]
    out_u, out_c = np.empty(n), np.empty(n)
    ufunc_ns, c_ns = time_blocks(u, lambda *a, out: calls.time_float64(f, *a, out=out), args, out_u, out_c,
                                 repeat)
    assert (out_u.view(np.uint64) == out_c.view(np.uint64)).all(), f.name
    python_ns = None
    if f.name in PYTHON_MATH:
        lists = [a[:sample].tolist() for a in args]
        python_ns = float("inf")
        for _ in range(3):
            start = time.perf_counter_ns()
            np.fromiter(map(PYTHON_MATH[f.name], *lists), np.float64, sample)
            python_ns = min(python_ns, (time.perf_counter_ns() - start) / sample)
    return ufunc_ns, c_ns, python_ns


# NumPy's own function for each exact function of the package (round: NumPy's
# nearest-integer rounding, whose halfway cases go to even).
NUMPY_OWN = {"trunc": np.trunc, "round": np.rint, "copysign": np.copysign, "fmax": np.fmax, "fmin": np.fmin}


def measure_faces(f, rng, n, repeat):
    """ns per element of the ufunc on float64 arguments, of the ufunc on the
    same values as long double, and of NumPy's own function on the float64
    arguments (None where NumPy has none), timed block by block in turn,
    each block's time the fastest of `repeat`."""
    interval, _ = CASES[f.name]
    u = getattr(km, f.name)
    args64 = [arguments(rng, interval, n).astype(np.float64) for _ in range(u.nin)]
    args_ld = [a.astype(LD) for a in args64]
    sides = [(u, args64, np.empty(n)), (u, args_ld, np.empty(n, LD))]
    if f.name in NUMPY_OWN:
        sides.append((NUMPY_OWN[f.name], args64, np.empty(n)))
    blocks = [slice(s, min(s + BLOCK, n)) for s in range(0, n, BLOCK)]
    best = [[float("inf")] * len(blocks) for _ in sides]
    with np.errstate(all="ignore"):
        for fn, args, out in sides:
            fn(*args, out=out)
        for _ in range(repeat):
            for j, b in enumerate(blocks):
                for k, (fn, args, out) in enumerate(sides):
                    block_args = [a[b] for a in args]
                    start = time.perf_counter_ns()
                    fn(*block_args, out=out[b])
                    best[k][j] = min(best[k][j], time.perf_counter_ns() - start)
    ns = [sum(t) / n for t in best]
    return ns[0], ns[1], ns[2] if len(ns) > 2 else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--elements", type=int, default=10**6)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--mpmath-sample", type=int, default=500)
    parser.add_argument("--python-sample", type=int, default=10**5)
    parser.add_argument("--only", nargs="*", help="function names")
    options = parser.parse_args()

    rng = np.random.default_rng(20261221)
    with tempfile.TemporaryDirectory() as tmp:
        calls = direct.build_helper(tmp)
        rows, rows64, faces, misses = [], [], [], []
        for f in km.FUNCTIONS:
            if options.only and f.name not in options.only:
                continue
            def row(label, ufunc_ns, c_ns):
                """The cells of the ufunc against its C loop, the target checked."""
                limit = 1.10 * c_ns + 2
                if ufunc_ns > limit:
                    misses.append(f"{label}: ufunc {ufunc_ns:.2f} ns > {limit:.2f} ns")
                return (f"| {f.name} | {CASES[f.name][0]} | {ufunc_ns:.2f} | {c_ns:.2f} | "
                        f"{ufunc_ns / c_ns:.3f} | {ufunc_ns - c_ns:+.2f} | {limit:.2f} |")

            ufunc_ns, c_ns, mpmath_ns = measure(f, calls, rng, options.elements, options.repeat,
                                                options.mpmath_sample)
            if mpmath_ns < 10 * ufunc_ns:
                misses.append(f"{f.name}: mpmath only {mpmath_ns / ufunc_ns:.1f} x slower")
            rows.append(row(f.name, ufunc_ns, c_ns) + f" {mpmath_ns:,.0f} | {mpmath_ns / ufunc_ns:,.0f} |")
            if f.types == "g":
                continue
            ufunc_ns, c_ns, python_ns = measure_float64(f, calls, rng, options.elements, options.repeat,
                                                        options.python_sample)
            python = f" {python_ns:.1f} | {python_ns / ufunc_ns:.2f} |" if python_ns else " - | - |"
            rows64.append(row(f.name + " (float64)", ufunc_ns, c_ns) + python)
            d_ns, g_ns, own_ns = measure_faces(f, rng, options.elements, options.repeat)
            own = f" {own_ns:.2f} | {d_ns / own_ns:.2f} |" if own_ns else " - | - |"
            faces.append(f"| {f.name} | {d_ns:.2f} | {g_ns:.2f} | {d_ns / g_ns:.3f} |" + own)
            if d_ns > 1.05 * g_ns:
                misses.append(f"{f.name}: float64 / long double {d_ns / g_ns:.3f} > 1.05")
            if own_ns and d_ns > 3 * own_ns:
                misses.append(f"{f.name}: float64 / NumPy's own {d_ns / own_ns:.2f} > 3")

    print(f"{options.elements} contiguous elements, in blocks of {BLOCK}, each the fastest of "
          f"{options.repeat} runs; "
          f"mpmath (mp.prec = 64) on {options.mpmath_sample} of them.\n")
    print("| function | arguments | ufunc ns/element | C loop ns/call | ufunc/C | ufunc - C (ns) "
          "| target: 1.10 C + 2 | mpmath ns/element | mpmath/ufunc |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    print("\n".join(rows))
    print()
    print(f"float64: the same arguments rounded to float64; the Python loop over math on "
          f"{options.python_sample} of them.\n")
    print("| function | arguments | float64 ufunc ns/element | C loop ns/call (with conversions) | ufunc/C "
          "| ufunc - C (ns) | target: 1.10 C + 2 | Python loop over math ns/element | Python loop/ufunc |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    print("\n".join(rows64))
    print()
    print("The float64 face against the long double one on the same values, and the exact functions "
          "against NumPy's own (np.trunc, np.rint, np.copysign, np.fmax, np.fmin); targets: "
          "float64 / long double <= 1.05, float64 / NumPy <= 3.\n")
    print("| function | float64 ns/element | long double ns/element | float64 / long double "
          "| NumPy's own ns/element | float64 / NumPy |")
    print("|---|---:|---:|---:|---:|---:|")
    print("\n".join(faces))
    print()
    print("targets met by every function" if not misses else "targets missed:\n  " + "\n  ".join(misses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
