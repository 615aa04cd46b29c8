"""Every ufunc against direct calls of its entry point, on raw 80-bit
patterns of every x87 encoding class: the same ten significant bytes (the
same integers for lround and llround) over whole arrays, and for each
element exactly the NumPy error that its errno report maps to, nothing for
an element without a report, whatever flags the computation left behind.
The float64 and float32 loops the same way on raw patterns of their types:
the bits of the long double result rounded once, and the errors of the
report, or else of that rounding."""
import errno

import numpy as np
import pytest

import direct
import kestrix_math as km

LD = np.longdouble

N = 3000
LDBL_MIN = np.finfo(np.longdouble).tiny
NUMPY_ERROR = {"invalid value": "invalid", "overflow": "overflow", "underflow": "underflow",
               "divide by zero": "divide"}


def mapped_error(f, result, error, finite_argument=False):
    """The NumPy error that one errno report maps to (None: no report)."""
    if error == 0:
        return None
    if error == errno.EDOM or f.signature in ("g->l", "g->q"):
        return "invalid"
    assert error == errno.ERANGE
    if np.isinf(result):
        poles = any(e == "divide" for e, _ in f.reports)
        return "divide" if poles and finite_argument else "overflow"
    if abs(result) < LDBL_MIN:
        return "underflow"
    return "invalid"  # a rounding report: trunc or round of a NaN or an infinity


def arguments(f, rng):
    x = direct.patterns(rng, N)
    if f.signature != "gg->g":
        return (x,)
    y = direct.patterns(rng, N)
    # Equal arguments and opposite signs, where fmax, fmin, copysign and
    # nextafter have their own rules.
    y[: N // 8] = x[: N // 8]
    y[N // 8: N // 4] = -x[N // 8: N // 4]
    return x, y


@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_same_results_and_reports_as_the_entry_point(f, calls, rng):
    ufunc = getattr(km, f.name)
    args = arguments(f, rng)
    want, err, _ = calls.call(f, *args)

    with np.errstate(all="ignore"):
        got = ufunc(*args)
    if f.signature.endswith("g"):
        differ = np.flatnonzero((direct.significant(got) != direct.significant(want)).any(axis=1))
    else:
        differ = np.flatnonzero(got != want)
    assert differ.size == 0, [tuple(direct.bits_text(a[i]) for a in args) for i in differ[:5]]

    raised = []
    mismatches = []
    declared = {error for error, _ in f.reports}
    with np.errstate(all="call", call=lambda kind, flag: raised.append(NUMPY_ERROR[kind])):
        for i in range(N):
            raised.clear()
            ufunc(*[a[i:i + 1] for a in args])
            expected = mapped_error(f, want[i], err[i], np.isfinite(args[0][i]))
            if raised != ([expected] if expected else []):
                mismatches.append((tuple(direct.bits_text(a[i]) for a in args), expected, list(raised)))
            assert expected is None or expected in declared, (f.name, expected)
    assert not mismatches, mismatches[:5]


@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_one_call_raises_the_union_of_its_elements_reports(f, calls, rng):
    """Many reports in one call: each error once, from the same loop."""
    ufunc = getattr(km, f.name)
    args = arguments(f, rng)
    want, err, _ = calls.call(f, *args)
    expected = {mapped_error(f, want[i], err[i], np.isfinite(args[0][i])) for i in range(N)} - {None}
    raised = set()
    with np.errstate(all="call", call=lambda kind, flag: raised.add(NUMPY_ERROR[kind])):
        ufunc(*args)
    assert raised == expected


NARROW = [f for f in km.FUNCTIONS if f.types != "g"]
NARROW_N = 1500


def narrow_patterns(rng, n, dtype):
    """n raw patterns of float64 or float32 over their encoding classes:
    zeros, subnormals, normals of any exponent, normals between 2**-80 and
    2**66 with short significands among them, infinities, quiet and
    signalling NaNs. Both signs."""
    info = np.finfo(dtype)
    bits = info.bits
    u = np.dtype("u%d" % (bits // 8)).type
    mant = info.nmant
    emax = (1 << (bits - 1 - mant)) - 1
    bias = emax // 2
    m = rng.integers(0, 2 ** mant, n, dtype=np.uint64)
    short = m & ~(np.uint64(2 ** mant - 1) >> rng.integers(1, 16, n).astype(np.uint64))
    table = [
        (0, 0),                                           # zeros
        (0, m | 1),                                       # subnormals
        (rng.integers(1, emax, n), m),                    # normals, any exponent
        (rng.integers(bias - 80, bias + 66, n), m),       # normals between 2**-80 and 2**66
        (rng.integers(bias - 80, bias + 66, n), short),   # short significands there
        (emax, 0),                                        # infinities
        (emax, m | (1 << (mant - 1))),                    # quiet NaNs
        (emax, (m & ((1 << (mant - 1)) - 1)) | 1),        # signalling NaNs
    ]
    cls = rng.integers(0, len(table), n)
    raw = np.zeros(n, np.uint64)
    for k, (e, mk) in enumerate(table):
        pick = cls == k
        raw[pick] = ((np.broadcast_to(np.asarray(e, np.uint64), (n,)) << np.uint64(mant))
                     | np.broadcast_to(np.asarray(mk, np.uint64), (n,)))[pick]
    raw |= rng.integers(0, 2, n).astype(np.uint64) << np.uint64(bits - 1)
    return raw.astype(u).view(dtype)


def rounding_error(want, got):
    """The NumPy error of rounding the unreported long double result `want`
    to `got` of a narrower type: overflow to an infinity, underflow to a
    subnormal or zero that differs from it."""
    if np.isinf(got) and np.isfinite(want):
        return "overflow"
    if abs(got) < np.finfo(got.dtype).tiny and LD(got) != want:
        return "underflow"
    return None


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("f", NARROW, ids=lambda f: f.name)
def test_narrow_types_round_the_long_double_result_once(f, dtype, calls, rng):
    ufunc = getattr(km, f.name)
    args = [narrow_patterns(rng, NARROW_N, dtype) for _ in range(ufunc.nin)]
    if ufunc.nin == 2:
        args[1][: NARROW_N // 8] = args[0][: NARROW_N // 8]
        args[1][NARROW_N // 8: NARROW_N // 4] = -args[0][NARROW_N // 8: NARROW_N // 4]
    with np.errstate(all="ignore"):
        want_ld, err, _ = calls.call(f, *[a.astype(LD) for a in args])
        want = want_ld.astype(dtype)
        got = ufunc(*args)
    assert got.dtype == dtype
    bits = "u%d" % np.dtype(dtype).itemsize
    differ = np.flatnonzero(got.view(bits) != want.view(bits))
    assert differ.size == 0, [(tuple(repr(a[i]) for a in args), got[i], want[i]) for i in differ[:5]]

    mismatches = []
    raised = []
    with np.errstate(all="call", call=lambda kind, flag: raised.append(NUMPY_ERROR[kind])):
        for i in range(NARROW_N):
            raised.clear()
            ufunc(*[a[i:i + 1] for a in args])
            expected = mapped_error(f, want_ld[i], err[i], np.isfinite(args[0][i])) if err[i] \
                else rounding_error(want_ld[i], want[i])
            if raised != ([expected] if expected else []):
                mismatches.append((tuple(repr(a[i]) for a in args), expected, list(raised)))
    assert not mismatches, mismatches[:5]
