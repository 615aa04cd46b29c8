"""What a NumPy user expects of a ufunc: the table's signatures, scalars and
shapes, broadcasting, out= and where=, strided and reversed views, NumPy's
promotion to longdouble without a detour through float64, reductions of
the two-argument functions, and TypeError for what has no real loop."""
import numpy as np
import pytest

import direct
import kestrix_math as km

LD = np.longdouble
ONE_PLUS_ULP = LD(1) + np.finfo(LD).eps  # 1 + 2**-63: no float64 holds it
TWO_ARGS = [f for f in km.FUNCTIONS if f.signature == "gg->g"]


def ufunc(f):
    return getattr(km, f.name)


def same(a, b):
    a, b = np.asarray(a), np.asarray(b)
    assert a.dtype == b.dtype and a.shape == b.shape
    if a.dtype == LD:
        assert (direct.significant(a) == direct.significant(b)).all()
    else:
        assert (a == b).all()


def sample(f, rng, shape):
    """Arguments inside the function's interesting range, with NaNs."""
    x = rng.uniform(-3, 3, shape).astype(LD) * LD(rng.uniform(0.5, 1.5))
    if f.name == "acosh":
        x = 1 + abs(x)
    x.reshape(-1)[::7] = np.nan
    return x


@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_a_real_ufunc_with_the_tables_signature(f):
    u = ufunc(f)
    assert isinstance(u, np.ufunc)
    assert u.__name__ == f.name
    assert u.types == [f.signature]
    assert (u.nin, u.nout) == (len(f.signature.split("->")[0]), 1)
    assert f.summary in u.__doc__ and f.symbol in u.__doc__
    assert km.__all__.count(f.name) == 1


@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_views_broadcasting_out_and_where(f, rng):
    u = ufunc(f)
    x = sample(f, rng, (6, 10))
    args = [x, sample(f, rng, (6, 10))] if u.nin == 2 else [x]
    with np.errstate(all="ignore"):
        whole = u(*args)
        # Strided, reversed and transposed views compute the same elements.
        same(u(*[a[::-2, ::3] for a in args]), whole[::-2, ::3])
        same(u(*[a.T for a in args]), whole.T)
        same(u(*[np.asfortranarray(a) for a in args]), whole)
        # A scalar in, a scalar out.
        s = u(*[a[1, 2] for a in args])
        assert np.isscalar(s) and s.dtype == whole.dtype
        same(s, whole[1, 2])
        if u.nin == 2:
            # A row against a column, and one argument a scalar.
            same(u(args[0][:, :1], args[1][:1, :]), u(np.repeat(args[0][:, :1], 10, 1),
                                                      np.repeat(args[1][:1, :], 6, 0)))
            same(u(args[0], args[1][2, 3]), u(args[0], np.full_like(args[1], args[1][2, 3])))
        # out= receives the result; where= leaves the rest of out untouched.
        out = np.full_like(whole, 7)
        assert u(*args, out=out) is out
        same(out, whole)
        mask = rng.integers(0, 2, x.shape).astype(bool)
        out = np.full_like(whole, 7)
        u(*args, out=out, where=mask)
        same(out[mask], whole[mask])
        assert (out[~mask] == 7).all()


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.float16, np.int64, np.int32,
                                   np.uint64, np.uint8, np.bool_])
@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_other_real_types_are_promoted_to_longdouble(f, dtype, rng):
    u = ufunc(f)
    x = (rng.uniform(1, 3, 8) if dtype().dtype.kind == "f" else rng.integers(1, 3, 8)).astype(dtype)
    args = [x] * u.nin
    with np.errstate(all="ignore"):
        same(u(*args), u(*[a.astype(LD) for a in args]))


def test_a_longdouble_never_goes_through_float64():
    assert km.copysign(ONE_PLUS_ULP, -1) == -ONE_PLUS_ULP
    assert km.fmax(ONE_PLUS_ULP, 1) == ONE_PLUS_ULP
    big = np.ldexp(ONE_PLUS_ULP, 63)  # 2**63 + 1, an integer
    assert km.trunc(np.array([big])) == big
    assert km.llround(LD(2**63 - 1)) == 2**63 - 1  # float64 rounds it to 2**63
    assert km.lround(2.5).dtype == np.int_ and km.llround(2.5).dtype == np.longlong


@pytest.mark.parametrize("bad", [np.array(["1.5"]), "1.5", np.array([1.5], dtype=object), 1j,
                                 np.array([1 + 2j], dtype=np.clongdouble), np.datetime64(1, "s")],
                         ids=["str array", "str", "object array", "complex", "clongdouble", "datetime"])
@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_no_real_loop_is_a_type_error(f, bad):
    u = ufunc(f)
    with pytest.raises(TypeError):
        u(*[bad] * u.nin)
    if u.nin == 2:
        with pytest.raises(TypeError):
            u(LD(1), bad)


def test_reductions_of_the_two_argument_functions(rng):
    x = rng.uniform(-5, 5, (4, 5)).astype(LD)
    x[1, 2] = x[3, 0] = np.nan
    finite = np.where(np.isnan(x), -np.inf, x)
    same(km.fmax.reduce(x, axis=None), finite.max())
    same(km.fmin.reduce(x, axis=1), np.where(np.isnan(x), np.inf, x).min(axis=1))
    same(km.fmax.accumulate(x, axis=0), np.maximum.accumulate(finite, axis=0))
    same(km.hypot.reduce(np.array([3, 4, 12], LD)), LD(13))
    same(km.hypot.reduce(np.array([], LD)), LD(0))
    same(km.copysign.reduce(np.array([2, -1, 3], LD)), LD(2))
    same(km.nextafter.reduce(np.array([1, 2], LD)), np.nextafter(LD(1), LD(2)))
    a, b = np.array([3, 5], LD), np.array([4, 12, 0.5], LD)
    same(km.hypot.outer(a, b), km.hypot(a[:, None], b[None, :]))
    with pytest.raises(ValueError):  # no identity, not reorderable
        km.nextafter.reduce(x, axis=None)
    with pytest.raises(ValueError):
        km.erf.reduce(x)


def test_reports_of_every_buffer_of_a_cast_call_survive():
    """float64 input runs through NumPy's buffers: the loop is called once per
    buffer, and a report of the first buffer must outlive the later calls
    (overflow and underflow are x87 flags, which each call saves and puts
    back)."""
    n = 4 * np.getbufsize()
    for first, error in [(1800.0, "overflow"), (-1800.5, "underflow")]:
        x = np.full(n, 0.5)
        x[0] = first
        x[-1] = -1.0  # a pole: invalid, in the last buffer
        raised = []
        with np.errstate(all="call", call=lambda kind, flag: raised.append(kind)):
            r = km.tgamma(x)
        assert sorted(raised) == sorted(["invalid value", error])
        assert r.dtype == LD and np.isnan(r[-1])
