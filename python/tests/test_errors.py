"""The library's errno reports as NumPy floating-point errors: argument,
value returned (bits), and the error that np.errstate governs. Arguments
without a report raise nothing, also where the computation leaves x87 flags
behind; the caller's errno and flags come back as they were."""
import errno
import warnings

import numpy as np
import pytest

import direct
import kestrix_math as km

TABLE = {f.name: f for f in km.FUNCTIONS}

NAN = "0x7fff:c000000000000000"  # the library's quiet NaN, sign clear
INF, NEG_INF = "0x7fff:8000000000000000", "0xffff:8000000000000000"
MAX, NEG_MAX = "0x7ffe:ffffffffffffffff", "0xfffe:ffffffffffffffff"
ZERO, NEG_ZERO = "0x0000:0000000000000000", "0x8000:0000000000000000"
TRUE_MIN, NEG_TRUE_MIN = "0x0000:0000000000000001", "0x8000:0000000000000001"
SUBNORMAL = "0x0000:0000000663278e62"
SNAN = "0x7fff:8000000000000001"
UNNORMAL = "0x3fff:4000000000000000"  # exponent of 1, integer bit clear
ENTRY = None  # the value that the entry point returns, compared bit for bit

# (function, arguments, value returned, NumPy error)
REPORTS = [
    ("acosh", ["0.5"], NAN, "invalid"),
    ("acosh", ["inf"], INF, "overflow"),
    ("asinh", [NEG_TRUE_MIN], NEG_TRUE_MIN, "underflow"),
    ("atanh", ["-1"], NEG_INF, "divide"),
    ("atanh", ["1"], INF, "divide"),
    ("atanh", ["-inf"], NAN, "invalid"),
    ("cbrt", ["nan"], NAN, "invalid"),
    ("erf", [SUBNORMAL], ENTRY, "underflow"),
    ("erfc", ["106.6"], "0x0000:000009c1d752bcf7", "underflow"),
    ("expm1", ["11357"], INF, "overflow"),
    ("expm1", [TRUE_MIN], TRUE_MIN, "underflow"),
    ("log1p", ["-1"], NEG_INF, "divide"),
    ("log1p", ["-inf"], NAN, "invalid"),
    ("lgamma", ["-0"], NAN, "invalid"),
    ("lgamma", ["-3"], NAN, "invalid"),
    ("lgamma", ["inf"], INF, "overflow"),
    ("tgamma", ["0"], NAN, "invalid"),
    ("tgamma", ["-inf"], NAN, "invalid"),
    ("tgamma", ["1756"], INF, "overflow"),
    ("tgamma", [NEG_TRUE_MIN], NEG_INF, "overflow"),
    ("tgamma", ["-1800.5"], ZERO, "underflow"),
    ("trunc", ["nan"], NEG_MAX, "invalid"),
    ("trunc", ["inf"], MAX, "invalid"),
    ("round", ["-inf"], NEG_MAX, "invalid"),
    ("lround", ["9223372036854775808"], 2**63 - 1, "invalid"),
    ("lround", ["nan"], -2**63, "invalid"),
    ("llround", ["-9223372036854775809"], -2**63, "invalid"),
    ("llround", ["inf"], 2**63 - 1, "invalid"),
    ("hypot", ["inf", "nan"], INF, "overflow"),
    ("hypot", ["1e4932", "1e4932"], INF, "overflow"),
    ("nextafter", [MAX, "inf"], INF, "overflow"),
    ("nexttoward", ["1", "nan"], NAN, "invalid"),
]

# (function, arguments, value returned, flag that the computation leaves)
QUIET = [
    ("erf", [SNAN], "0x7fff:c000000000000001", "invalid"),  # the NaN quieted
    ("erf", [UNNORMAL], "0xffff:c000000000000000", "invalid"),  # the unit's default NaN
    ("tgamma", [SNAN], "0x7fff:c000000000000001", "invalid"),
    ("log1p", [SUBNORMAL], SUBNORMAL, "underflow"),
    ("hypot", [TRUE_MIN, TRUE_MIN], TRUE_MIN, "underflow"),
    ("fmax", [SNAN, "1"], "0x3fff:8000000000000000", "invalid"),
    ("erfc", ["107"], ZERO, None),
    ("expm1", ["-11400"], "0xbfff:8000000000000000", None),
    ("nextafter", [TRUE_MIN, "0"], ZERO, None),
    ("round", ["-0.3"], ZERO, None),
    ("trunc", ["-0.5"], NEG_ZERO, None),
    ("copysign", [SNAN, "-1"], "0xffff:8000000000000001", None),
    ("lround", ["-9223372036854775808"], -2**63, None),
]

FE = {"invalid": 0x01, "divide": 0x04, "overflow": 0x08, "underflow": 0x10, "inexact": 0x20}
MESSAGE = {"invalid": "invalid value", "overflow": "overflow", "underflow": "underflow",
           "divide": "divide by zero"}


def value(text):
    """An argument: a raw pattern 0xSEEE:MMMMMMMMMMMMMMMM or decimal text,
    parsed in long double."""
    if ":" in text:
        se, m = text.split(":")
        return direct.from_bits([int(se, 16)], [int(m, 16)])
    return np.array([np.longdouble(text)])


def check_value(result, expected, f, args, calls):
    if isinstance(expected, int):
        assert int(result[0]) == expected
        return
    if expected is ENTRY:
        expected = direct.bits_text(calls.call(f, *args)[0])
    assert direct.bits_text(result) == expected


def case_id(case):
    return "%s(%s)" % (case[0], ", ".join(case[1]))


@pytest.mark.parametrize("case", REPORTS, ids=case_id)
def test_report_raises_its_error(case, calls):
    name, texts, expected, error = case
    ufunc, args = getattr(km, name), [value(t) for t in texts]
    with np.errstate(all="ignore"):
        check_value(ufunc(*args), expected, TABLE[name], args, calls)
    assert error in {e for e, _ in TABLE[name].reports}

    with np.errstate(all="raise"):
        with pytest.raises(FloatingPointError, match="^%s encountered in %s$" % (MESSAGE[error], name)):
            ufunc(*args)

    # NumPy's defaults: a RuntimeWarning for invalid, divide and overflow; underflow ignored.
    with np.errstate(divide="warn", over="warn", under="ignore", invalid="warn"):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            ufunc(*args)
    expected_warnings = [] if error == "underflow" else ["%s encountered in %s" % (MESSAGE[error], name)]
    assert [str(w.message) for w in caught] == expected_warnings
    assert all(w.category is RuntimeWarning for w in caught)


@pytest.mark.parametrize("case", QUIET, ids=case_id)
def test_no_report_raises_nothing(case, calls):
    name, texts, expected, left = case
    ufunc, args = getattr(km, name), [value(t) for t in texts]
    _, err, flags = calls.call(TABLE[name], *args)
    assert err[0] == 0
    if left:  # the case is one where the library's arithmetic leaves that flag
        assert flags[0] & FE[left]
    with np.errstate(all="raise"):
        check_value(ufunc(*args), expected, TABLE[name], args, calls)


@pytest.mark.parametrize("raised", [0, FE["inexact"] | FE["divide"]])
def test_caller_errno_and_flags_come_back(raised, calls):
    """The inner loop as NumPy calls it, on elements whose computations set
    invalid, underflow and the x87 denormal-operand flag internally and one
    that reports underflow: errno as it was, the caller's flags kept, and of
    the rest only the mapped underflow."""
    x = np.concatenate([value(SNAN), value(UNNORMAL), value(TRUE_MIN), value("0.5"), value("-2")])
    r, errno_after, x87, sse = calls.run_inner_loop(km.erf, x, errno.EILSEQ, raised)
    assert direct.bits_text(r[2:3]) == TRUE_MIN
    assert errno_after == errno.EILSEQ
    assert (x87 | sse) == raised | FE["underflow"]
    assert not (x87 | sse) & 0x02  # denormal operand

    quiet = np.concatenate([value(SNAN), value("0.5"), value(SUBNORMAL)])
    _, errno_after, x87, sse = calls.run_inner_loop(km.log1p, quiet, errno.EILSEQ, raised)
    assert errno_after == errno.EILSEQ
    assert (x87 | sse) == raised
    assert not (x87 | sse) & 0x02


@pytest.mark.parametrize("signature", ["g->g", "g->l"])
def test_an_errno_value_other_than_edom_and_erange_is_no_report(signature, calls):
    """An entry point that leaves EAGAIN behind (direct_calls.c), as the C++
    runtime's guard of a table can on a contended first call: no error."""
    symbol = "leaves_eagain" if signature == "g->g" else "leaves_eagain_long"
    ufunc = km._ufuncs.make_ufunc(calls.helper._name, symbol, "leaves_eagain", signature, "g", 0, "", 0)
    with np.errstate(all="raise"):
        r = ufunc(np.array([1.5, -2, 3], np.longdouble))
    assert list(r) == ([1.5, -2, 3] if signature == "g->g" else [1, -2, 3])


# (function, type, arguments, NumPy error): float64 and float32 elements,
# whose long double result is finite and normal but leaves the type's range
# in the one rounding; and elements with a report of the library, which
# raise that error alone.
NARROW = [
    ("tgamma", np.float64, ["172"], "overflow"),
    ("tgamma", np.float64, ["1e-310"], "overflow"),  # Gamma(x) about 1/x
    ("expm1", np.float64, ["800"], "overflow"),
    ("hypot", np.float64, ["1.5e308", "1.5e308"], "overflow"),
    ("erfc", np.float64, ["27"], "underflow"),  # a subnormal
    ("erfc", np.float64, ["28"], "underflow"),  # zero
    ("erf", np.float64, ["5e-324"], "underflow"),  # 1.128 * 2**-1074 rounds to 2**-1074
    ("tgamma", np.float64, ["-184.5"], "underflow"),
    ("tgamma", np.float32, ["36"], "overflow"),
    ("lgamma", np.float32, ["1e37"], "overflow"),
    ("erfc", np.float32, ["10"], "underflow"),
    ("log1p", np.float64, ["-1"], "divide"),
    ("atanh", np.float32, ["-1"], "divide"),
    ("tgamma", np.float64, ["-1"], "invalid"),
    ("trunc", np.float64, ["inf"], "invalid"),  # LDBL_MAX, +inf in float64: the report alone
    ("round", np.float32, ["nan"], "invalid"),  # -LDBL_MAX: -inf
    ("tgamma", np.float64, ["1800"], "overflow"),  # the library's own report
]

# (function, type, arguments): results that the rounding leaves unchanged
# although they are subnormal, or zeros of the long double face.
NARROW_QUIET = [
    ("fmax", np.float64, ["5e-324", "0"]),
    ("copysign", np.float32, ["1e-40", "-1"]),
    ("hypot", np.float64, ["1.5e-323", "2e-323"]),  # 3, 4 and 5 times 2**-1074
    # Long double results just outside float64's normal range that round into
    # it: DBL_MAX + 2.8e291 (below half an ulp of DBL_MAX) and DBL_MIN less
    # 0.8 * 2**-1075 (rounds up to DBL_MIN).
    ("hypot", np.float64, ["1.7976931348623157e308", "1e300"]),
    ("hypot", np.float64, ["1.5733648139913585e-308", "1.5733648139913585e-308"]),
    ("expm1", np.float64, ["1e-310"]),  # x itself in long double
    ("erfc", np.float64, ["107"]),  # +0 without a report
    ("gammasgn", np.float64, ["-3"]),  # NaN at a pole, no error
    ("trunc", np.float64, ["-1e-310"]),
]


def narrow_case_id(case):
    return "%s-%s(%s)" % (case[0], np.dtype(case[1]).name, ", ".join(case[2]))


def rounded_result(name, dtype, args, calls):
    """The entry point's result on the arguments, rounded to `dtype`."""
    with np.errstate(all="ignore"):
        return calls.call(TABLE[name], *[a.astype(np.longdouble) for a in args])[0].astype(dtype)


@pytest.mark.parametrize("case", NARROW, ids=narrow_case_id)
def test_narrow_rounding_and_reports_raise_their_error(case, calls):
    name, dtype, texts, error = case
    ufunc, args = getattr(km, name), [np.array([t], dtype) for t in texts]
    want = rounded_result(name, dtype, args, calls)
    raised = []
    with np.errstate(all="call", call=lambda kind, flag: raised.append(kind)):
        got = ufunc(*args)
    assert got.dtype == dtype and got.tobytes() == want.tobytes()
    assert raised == [MESSAGE[error]]
    with np.errstate(all="raise"):
        with pytest.raises(FloatingPointError, match="^%s encountered in %s$" % (MESSAGE[error], name)):
            ufunc(*args)
    if error in ("overflow", "underflow"):
        assert "%s: a" % error in ufunc.__doc__.split("float32 results")[1]


@pytest.mark.parametrize("case", NARROW_QUIET, ids=narrow_case_id)
def test_narrow_results_unchanged_by_the_rounding_raise_nothing(case, calls):
    name, dtype, texts = case
    ufunc, args = getattr(km, name), [np.array([t], dtype) for t in texts]
    with np.errstate(all="raise"):
        got = ufunc(*args)
    assert got.tobytes() == rounded_result(name, dtype, args, calls).tobytes()


@pytest.mark.parametrize("dtype", [np.longdouble, np.float64, np.float32])
@pytest.mark.parametrize("name, x", [("log1p", "-1"), ("atanh", "1"), ("erfc", "106.6")])
def test_a_result_written_over_its_argument_raises_the_same_error(name, x, dtype):
    # A pole is told from an overflow by the argument being finite, which
    # the loop must read before the output, here the same element, is
    # written.
    ufunc = getattr(km, name)
    x = np.array([x, "0.5"], dtype)
    raised = []
    with np.errstate(all="call", call=lambda kind, flag: raised.append(kind)):
        want = ufunc(x)
        got = ufunc(x, out=x)
    assert got is x and [direct.bits_text(v) for v in got] == [direct.bits_text(v) for v in want]
    assert len(raised) == 2 and raised[0] == raised[1]


class _Log:
    def __init__(self):
        self.lines = []

    def write(self, text):
        self.lines.append(text)


@pytest.mark.parametrize("mode", ["ignore", "warn", "raise", "call", "print", "log"])
@pytest.mark.parametrize("dtype, x", [(np.longdouble, "1756"), (np.float64, "172"), (np.float32, "36")])
def test_every_loop_follows_every_errstate_mode(dtype, x, mode, capfd):
    """The overflow of tgamma from each loop, under each of np.errstate's
    modes, as NumPy's own ufuncs report it."""
    arg = np.array([x], dtype)
    log, calls = _Log(), []
    handler = log if mode == "log" else (lambda kind, flag: calls.append(kind))
    with warnings.catch_warnings(record=True) as caught, np.errstate(over=mode, call=handler):
        warnings.simplefilter("always")
        if mode == "raise":
            with pytest.raises(FloatingPointError, match="^overflow encountered in tgamma$"):
                km.tgamma(arg)
        else:
            assert np.isinf(km.tgamma(arg))
    assert [str(w.message) for w in caught] == (["overflow encountered in tgamma"] if mode == "warn" else [])
    assert calls == (["overflow"] if mode == "call" else [])
    assert ("overflow" in "".join(log.lines)) == (mode == "log")
    assert ("overflow encountered in tgamma" in capfd.readouterr().err) == (mode == "print")
