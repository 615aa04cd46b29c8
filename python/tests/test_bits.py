"""Every ufunc against direct calls of its entry point, on raw 80-bit
patterns of every x87 encoding class: the same ten significant bytes (the
same integers for lround and llround) over whole arrays, and for each
element exactly the NumPy error that its errno report maps to, nothing for
an element without a report, whatever flags the computation left behind."""
import errno

import numpy as np
import pytest

import direct
import kestrix_math as km

N = 3000
LDBL_MIN = np.finfo(np.longdouble).tiny
NUMPY_ERROR = {"invalid value": "invalid", "overflow": "overflow", "underflow": "underflow",
               "divide by zero": "divide"}


def mapped_error(f, result, error):
    """The NumPy error that one errno report maps to (None: no report)."""
    if error == 0:
        return None
    if error == errno.EDOM or f.signature in ("g->l", "g->q"):
        return "invalid"
    assert error == errno.ERANGE
    if np.isinf(result):
        return "overflow"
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
            expected = mapped_error(f, want[i], err[i])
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
    expected = {mapped_error(f, want[i], err[i]) for i in range(N)} - {None}
    raised = set()
    with np.errstate(all="call", call=lambda kind, flag: raised.add(NUMPY_ERROR[kind])):
        ufunc(*args)
    assert raised == expected
