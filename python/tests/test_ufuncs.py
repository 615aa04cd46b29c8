"""What a NumPy user expects of a ufunc: the table's signatures, scalars and
shapes, broadcasting, out= and where=, strided and reversed views, the
input's type kept as NumPy's own ufuncs keep it, a longdouble never
through float64, reductions of the two-argument functions, TypeError for
what has no real loop; and what a Python user expects of the package: a
star import that shadows no builtin, type stubs, docstrings with the
accuracy."""
import csv
import importlib.machinery
import importlib.metadata
import importlib.util
import os
import re
import subprocess
import sys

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
    elif a.dtype.kind == "f":
        bits = "u%d" % a.dtype.itemsize
        assert (a.view(bits) == b.view(bits)).all()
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
    args, result = f.signature.split("->")
    if f.types == "g":
        assert u.types == [f.signature]
    else:
        assert u.types == [c * len(args) + "->" + c for c in "fdg"]
    assert (u.nin, u.nout) == (len(args), 1)
    assert f.summary in u.__doc__ and f.symbol in u.__doc__
    assert km.__all__.count(f.name) == (f.name not in ("round",))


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


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.float16, np.int64, np.int32, np.int16,
                                   np.uint64, np.uint8, np.bool_])
@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_the_input_type_is_kept_as_numpy_keeps_it(f, dtype, rng):
    """float64 and float32 stay themselves, float16 and small integers go to
    float32, larger integers to float64 (as np.cbrt, which has no float16
    loop, does); the functions of
    long double alone cast everything to it. Each element is the long
    double result rounded once."""
    u = ufunc(f)
    x = (rng.uniform(1, 3, 8) if dtype().dtype.kind == "f" else rng.integers(1, 3, 8)).astype(dtype)
    args = [x] * u.nin
    if f.types == "g":
        result_type = direct.signature_types(f)[1]
    else:
        result_type = next(np.dtype(t) for t in (np.float32, np.float64, LD) if np.can_cast(dtype, t))
    with np.errstate(all="ignore"):
        got = u(*args)
        assert got.dtype == result_type
        same(got, u(*[a.astype(LD) for a in args]).astype(result_type))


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
    """float64 input to the longdouble loop runs through NumPy's buffers: the loop is called once per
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
            r = km.tgamma(x, dtype=LD)
        assert sorted(raised) == sorted(["invalid value", error])
        assert r.dtype == LD and np.isnan(r[-1])


@pytest.mark.parametrize("name", ["nextafter", "nexttoward"])
def test_a_step_is_of_long_double_or_refused(name):
    """A long double step rounded into a float64 out= array would be no step
    at all: TypeError. float64 arguments step in long double, as ever."""
    u = getattr(km, name)
    for dtype in (np.float64, np.float32):
        with pytest.raises(TypeError, match="long double"):
            u(np.array([1.0]), 2.0, out=np.empty(1, dtype))
        with pytest.raises(TypeError, match="long double"):
            u.reduce(np.array([1, 2], LD), out=np.empty((), dtype))
        with pytest.raises(TypeError, match="long double"):
            u.at(np.array([1.0], dtype), [0], 2.0)  # in place: into the float array
    r = u(np.array([1.0]), 2.0)
    assert r.dtype == LD and r[0] == 1 + np.finfo(LD).eps
    out = np.empty(1, LD)
    assert u(np.array([1.0], np.float32), 2.0, out=out) is out and out[0] == r[0]
    assert u(1.0, 2.0) == r[0]


def test_a_star_import_shadows_no_builtin():
    namespace = {}
    exec("from kestrix_math import *", namespace)
    assert "round" not in namespace and km.round(LD(2.5)) == 3
    assert set(km.__all__) == {f.name for f in km.FUNCTIONS} - {"round"}
    assert all(isinstance(namespace[name], np.ufunc) for name in km.__all__)


def test_the_stubs_type_every_function_as_a_ufunc():
    folder = os.path.dirname(km.__file__)
    assert os.path.isfile(os.path.join(folder, "py.typed"))
    path = os.path.join(folder, "__init__.pyi")
    found = importlib.util.spec_from_file_location(
        "kestrix_math._stubs", path, loader=importlib.machinery.SourceFileLoader("kestrix_math._stubs", path))
    stubs = importlib.util.module_from_spec(found)
    found.loader.exec_module(stubs)  # the stubs are valid Python that imports
    annotations = stubs.__annotations__
    assert {name for name, t in annotations.items() if t == "numpy.ufunc" or t is np.ufunc} == \
        {f.name for f in km.FUNCTIONS}
    assert {"__version__", "library_path", "FUNCTIONS", "__all__"} <= set(annotations)


WORST_CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "accuracy",
                           "worst_cases.csv")
PYTHON_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


@pytest.mark.parametrize("name, c_name", [("gamma", "tgamma"), ("gammaln", "lgamma")])
def test_the_scipy_names_point_to_the_c_names(name, c_name):
    with pytest.raises(AttributeError, match=r"has no attribute '%s': .* is km\.%s \(" % (name, c_name)):
        getattr(km, name)
    assert not hasattr(km, name) and name not in dir(km)
    # As Python prints it: without its own suggestion (for gamma it would be lgamma).
    run = subprocess.run([sys.executable, "-c", "import kestrix_math as km; km.%s" % name],
                         capture_output=True, text=True)
    last = run.stderr.strip().splitlines()[-1]
    assert "km.%s" % c_name in last and "Did you mean" not in last, last
    with pytest.raises(AttributeError, match="has no attribute 'gamma_function'"):
        km.gamma_function


def test_the_distribution_carries_the_version_the_licence_and_the_guide():
    dist = importlib.metadata.distribution("kestrix-math")
    with open(os.path.join(PYTHON_DIR, "..", "include", "kestrix", "math", "version.h")) as f:
        parts = re.findall(r"^#define KESTRIX_MATH_VERSION_(?:MAJOR|MINOR|PATCH) ([0-9]+)$", f.read(), re.M)
    assert km.__version__ == dist.version == ".".join(parts)
    with open(os.path.join(PYTHON_DIR, "..", "LICENSE")) as f:
        assert dist.read_text("LICENSE") == f.read()
    assert dist.metadata["License-File"] == "LICENSE"
    with open(os.path.join(PYTHON_DIR, "README.md")) as f:
        assert dist.metadata.get_payload().strip() == f.read().strip()
    assert dist.metadata["Description-Content-Type"] == "text/markdown"


def test_help_states_the_worst_known_error_of_the_worst_case_table():
    worst = {}
    with open(WORST_CASES, newline="") as f:
        for row in csv.DictReader(f):
            if row["library"] == "kestrix" and "absolute" not in row["range"]:
                worst[row["function"]] = max(worst.get(row["function"], 0), float(row["ulp"]))
    assert {"erfc", "tgamma", "lgamma", "cbrt"} <= set(worst)
    for name, ulp in worst.items():
        doc = getattr(km, name).__doc__
        if ulp == 0:
            assert "Exact" in doc, name
        else:
            assert "Worst known error: %.2f ulp" % ulp in doc, name
    assert "absolute" in km.lgamma.__doc__


@pytest.mark.parametrize("f", [f for f in km.FUNCTIONS if f.signature == "gg->g"], ids=lambda f: f.name)
def test_binary_docstrings_name_the_arguments_of_the_signature(f):
    doc = ufunc(f).__doc__
    assert doc.startswith(f.name + "(x1, x2, /")
    text = doc.split("\n\n", 1)[1]
    assert "x1" in text and " x " not in text and " y " not in text and "(x, " not in text
