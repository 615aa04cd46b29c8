"""Spot checks against mpmath at 50 digits on deterministic samples, each
within the bound that the C library's accuracy test holds on the same range
(tests/accuracy/ranges_erf.cpp and ranges_gamma.cpp)."""
import math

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


# The float64 and float32 faces: the long double result rounded once, within
# 0.52 ulp of the type (the 25 ulp of tgamma in 64 bits are 0.012 ulp in 53),
# against mpmath at 40 digits. lgamma near its zeros on (-20, -2) keeps the
# absolute error of long double, plus the rounding to the type.
# (function, reference, sampler of arguments (rng, n) -> float64 array)
def _uniform(lo, hi):
    def draw(rng, n):
        return rng.uniform(lo, hi, n)
    draw.range = "(%g, %g)" % (lo, hi)
    return draw


def _log_uniform(lo, hi, signed=False):
    def draw(rng, n):
        x = np.exp(rng.uniform(np.log(lo), np.log(hi), n))
        return x * rng.choice([-1, 1], n) if signed else x
    draw.range = "+-[%g, %g]" % (lo, hi) if signed else "[%g, %g]" % (lo, hi)
    return draw


def _lgamma(x):
    return mpmath.re(mpmath.loggamma(x))


def _cbrt(x):
    return mpmath.sign(x) * mpmath.cbrt(abs(x))


# (function, reference, arguments in float64, in float32)
FACES = [
    ("acosh", mpmath.acosh, _log_uniform(1, 1e300), _log_uniform(1, 1e38)),
    ("asinh", mpmath.asinh, _log_uniform(1e-300, 1e300, True), _log_uniform(1e-37, 1e38, True)),
    ("atanh", mpmath.atanh, _uniform(-1, 1), _uniform(-1, 1)),
    ("cbrt", _cbrt, _log_uniform(1e-300, 1e300, True), _log_uniform(1e-37, 1e38, True)),
    ("erf", mpmath.erf, _uniform(-6, 6), _uniform(-4, 4)),
    ("erfc", mpmath.erfc, _uniform(-6, 26.5), _uniform(-4, 9.1)),
    ("expm1", mpmath.expm1, _uniform(-40, 709), _uniform(-20, 88)),
    ("log1p", mpmath.log1p, _log_uniform(1e-300, 1e300), _log_uniform(1e-37, 1e38)),
    ("log1p", mpmath.log1p, _uniform(-1, 1), _uniform(-1, 1)),
    ("tgamma", mpmath.gamma, _uniform(-170, 171.6), _uniform(-38, 35)),
    ("lgamma", _lgamma, _uniform(0, 2e4), _uniform(0, 2e4)),
    ("lgamma", _lgamma, _uniform(-170, -20), _uniform(-170, -20)),
    ("lgamma", _lgamma, _uniform(-20, -2), _uniform(-20, -2)),  # absolute: a zero in every unit interval
    ("hypot", mpmath.hypot, _log_uniform(1e-300, 1e300, True), _log_uniform(1e-37, 1e38, True)),
]
FACE_SAMPLES = 1500
FACE_BOUND = 0.52
LGAMMA_ABSOLUTE = 6.7e-18  # the long double face's worst known absolute error there


def face_errors(name, reference, draws, dtype, n=FACE_SAMPLES, seed=0, compute=None):
    """The errors of the `dtype` face of `name` (or of `compute`, given the
    argument arrays) on n arguments of `draws` (for float64, for float32),
    rounded to the type: (ulps of the type, absolute errors, arguments)."""
    rng = np.random.default_rng([seed, len(name)] + list(name.encode()))
    u = getattr(km, name)
    info = np.finfo(dtype)
    draw = draws[dtype == np.float32]
    with np.errstate(all="ignore"):
        args = [draw(rng, n).astype(dtype) for _ in range(u.nin)]
        y = (compute or u)(*args)
    keep = np.isfinite(y) & (y != 0) & np.all([a != np.round(a) for a in args], axis=0) \
        if name in ("tgamma", "lgamma") else np.isfinite(y) & (y != 0)
    args, y = [a[keep] for a in args], y[keep]
    ulps, absolute = [], []
    with mp.workdps(40):
        for i in range(y.size):
            ref = reference(*[mpmath.mpf(float(a[i])) for a in args])
            err = abs(mpmath.mpf(float(y[i])) - ref)
            _, e = mpmath.frexp(ref)
            ulp = mpmath.ldexp(1, max(int(e) - info.nmant - 1, int(np.log2(info.smallest_subnormal))))
            ulps.append(float(err / ulp))
            absolute.append(float(err))
    return np.array(ulps), np.array(absolute), args


def near_zeros(face):
    return face is FACES[-2]  # lgamma on (-20, -2)


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("face", FACES, ids=["%s%d" % (f[0], i) for i, f in enumerate(FACES)])
def test_narrow_faces_are_within_half_an_ulp(face, dtype):
    name, reference = face[:2]
    ulps, absolute, args = face_errors(name, reference, face[2:], dtype)
    assert ulps.size > FACE_SAMPLES * 0.9
    if near_zeros(face):
        # Beyond the rounding to the type, at most the long double error.
        rounding = 0.5 * np.spacing(np.abs(getattr(km, name)(*args))).astype(float)
        excess = absolute - rounding
        assert excess.max() <= LGAMMA_ABSOLUTE, (name, args[0][excess.argmax()], excess.max())
    else:
        worst = ulps.argmax()
        assert ulps[worst] <= FACE_BOUND, (name, [a[worst] for a in args], ulps[worst])


def gammasgn_cases():
    x = np.array([0.5, 3, np.inf, 1e300, 0.0, -0.0, -0.5, -1.5, -2.5, -1e-300, -170.5, -171.5, -3, -1, -1e300,
                  -np.inf, np.nan])
    want = [1, 1, 1, 1, 1, -1, -1, 1, -1, -1, -1, 1] + [np.nan] * 5
    return x, np.array(want)


@pytest.mark.parametrize("dtype", [np.longdouble, np.float64, np.float32])
def test_gammasgn_is_the_sign_of_gamma(dtype, rng):
    """Against the sign of tgamma and of mpmath's gamma, and gammasgn(x) *
    exp(lgamma(x)) against tgamma; the poles and NaNs give NaN, silently."""
    x, want = gammasgn_cases()
    with np.errstate(all="ignore"):
        x = x.astype(dtype)
    with np.errstate(all="raise"):
        got = km.gammasgn(x)
    assert got.dtype == dtype
    assert np.array_equal(got, want.astype(dtype), equal_nan=True)

    top = 1750 if dtype == np.longdouble else (171 if dtype == np.float64 else 34)
    x = rng.uniform(-top, top, 4000).astype(dtype)
    x = x[x != np.round(x)]
    with np.errstate(all="ignore"):
        gamma, lgamma = km.tgamma(x), km.lgamma(x)
        sign = km.gammasgn(x)
    shown = gamma != 0
    assert np.array_equal(sign[shown], np.sign(gamma[shown]))
    assert all(mpmath.sign(mpmath.gamma(mpmath.mpf(float(v)))) == s for v, s in zip(x[:200], sign[:200]))
    moderate = np.abs(x) < 30
    assert np.allclose(sign[moderate] * np.exp(lgamma[moderate].astype(np.longdouble)),
                       gamma[moderate], rtol=1e-5 if dtype == np.float32 else 1e-13)


def python_math(name):
    """Python's math function of the same name, over arrays (NaN where it
    raises), or None."""
    f = getattr(math, {"tgamma": "gamma"}.get(name, name), None)

    def each(*values):
        try:
            return f(*values)
        except (ValueError, OverflowError):
            return math.nan
    return f and (lambda *args: np.array([each(*v) for v in zip(*[a.tolist() for a in args])]))


if __name__ == "__main__":
    # The measured figures of the float64 and float32 faces, and of Python's
    # math functions on the same float64 arguments, for python/README.md.
    print("| function | arguments | float64 | CR | float32 | CR | `math` | CR |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    for face in FACES:
        cells = []
        for dtype in (np.float64, np.float32):
            ulps, absolute, args = face_errors(face[0], face[1], face[2:], dtype, n=20000, seed=1)
            if near_zeros(face):
                rounding = 0.5 * np.spacing(np.abs(getattr(km, face[0])(*args))).astype(float)
                excess = (absolute - rounding).max()
                cells += ["%.2g abs." % excess if excess > 0 else "0 abs.",
                          "%.2f %%" % (100 * np.mean(ulps <= 0.5))]
            else:
                cells += ["%.4f" % ulps.max(), "%.2f %%" % (100 * np.mean(ulps <= 0.5))]
        compute = python_math(face[0])
        if compute and not near_zeros(face):
            ulps, _, _ = face_errors(face[0], face[1], face[2:], np.float64, n=20000, seed=1, compute=compute)
            cells += ["%.3f" % ulps.max(), "%.2f %%" % (100 * np.mean(ulps <= 0.5))]
        else:
            cells += ["-", "-"]
        print("| %s | %s | %s |" % (face[0], face[2].range, " | ".join(cells)))
