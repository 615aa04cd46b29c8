"""Spot checks against mpmath at 50 digits on deterministic samples, each
within the bound that the C library's accuracy test holds on the same range
(tests/accuracy/ranges_erf.cpp and ranges_gamma.cpp)."""
import mpmath
import numpy as np
import pytest

import kestrix_math as km

LD = np.longdouble
mp = mpmath.mp

# (function, mpmath reference, range, bound in ulps)
RANGES = [
    ("erf", mpmath.erf, (0.5, 1.5), 2.25),
    ("erf", mpmath.erf, (-6.5, -1e-10), 2.7),
    ("erfc", mpmath.erfc, (2.5, 4.5), 4.0),
    ("erfc", mpmath.erfc, (30, 106), 3.9),  # normal results: the tail range up to its subnormal band
    ("tgamma", mpmath.gamma, (1, 20), 24),
    ("tgamma", mpmath.gamma, (-20, 0), 9.5),
    ("lgamma", lambda x: mpmath.re(mpmath.loggamma(x)), (1, 15), 3.5),
    ("lgamma", lambda x: mpmath.re(mpmath.loggamma(x)), (15, 100), 1.3),
]
SAMPLES = 400


def exact(v):
    """A finite long double as an mpf, exactly."""
    m, e = np.frexp(v)
    return mpmath.ldexp(mpmath.mpf(int(np.ldexp(m, 64))), int(e) - 64)


def ulps(got, ref):
    """|got - ref| in units of the last place of ref (64-bit significand)."""
    _, e = mpmath.frexp(ref)
    return abs(exact(got) - ref) / mpmath.ldexp(1, e - 64)


@pytest.mark.parametrize("name, reference, interval, bound", RANGES,
                         ids=["%s%s" % (r[0], r[2]) for r in RANGES])
def test_within_the_c_librarys_bound(name, reference, interval, bound):
    lo, hi = (LD(repr(v)) for v in interval)
    x = np.linspace(lo, hi, SAMPLES + 2)[1:-1]
    x = x[x != np.round(x)]  # tgamma's poles
    with np.errstate(all="raise"):
        y = getattr(km, name)(x)
    with mp.workdps(50):
        worst = max((ulps(yi, reference(exact(xi))), xi) for xi, yi in zip(x, y))
    assert worst[0] <= bound, "%s(%r): %.3g ulp" % (name, worst[1], float(worst[0]))
