"""The facts that the docstrings state, run through the ufuncs: every example
of the library's table (docs/functions.json, installed as the package's
functions.json) gives, on a long double element, the value it names and
exactly the NumPy error that its case names (none for a case without a
report), and each case with a value of its own for float64 and float32
elements (trunc of a NaN: -inf there) gives that value on them, with the
same error. Every docstring holds every case of its function."""
import re
import struct

import numpy as np
import pytest

import kestrix_math as km
from kestrix_math import _table

LD = np.longdouble
FINFO = np.finfo(LD)
RAISED = {"invalid value": "invalid", "overflow": "overflow", "underflow": "underflow",
          "divide by zero": "divide"}
INTEGERS = {"LONG_MAX": 2**63 - 1, "LLONG_MAX": 2**63 - 1, "LONG_MIN": -2**63, "LLONG_MIN": -2**63}
CALL = re.compile(r"(kestrix_[a-z0-9]+l)\(([^)]*)\) = ([^,]+)(?:, (EDOM|ERANGE))?$")


def from_pattern(se, m):
    return np.frombuffer(struct.pack("<QH", m, se) + bytes(6), dtype=LD)[0]


def bits(v):
    return np.asarray(v, dtype=LD).tobytes()[:10]


def from_hex(text):
    """A hex float, exactly: sign, digits, binary exponent."""
    match = re.fullmatch(r"([+-]?)0x([0-9a-f]*)\.?([0-9a-f]*)p([+-]?[0-9]+)", text)
    sign, whole, fraction, exponent = match.groups()
    m = int(whole + fraction, 16)
    e = int(exponent) - 4 * len(fraction)
    if m == 0:
        return from_pattern(0x8000 if sign == "-" else 0, 0)
    while m >= 2**64:  # (only trailing zeros are shifted out)
        assert m & 1 == 0
        m >>= 1
        e += 1
    while m < 2**63:
        m <<= 1
        e -= 1
    biased = e + 63 + 16383
    if biased <= 0:  # subnormal: the integer bit clear
        shift = 1 - biased
        assert m & ((1 << shift) - 1) == 0
        m >>= shift
        biased = 0
    return from_pattern(biased | (0x8000 if sign == "-" else 0), m)


def value(text):
    """A value as the table writes it, kestrix-calc's syntax."""
    text = text.strip()
    raw = re.fullmatch(r"0x([0-9a-f]{4}):([0-9a-f]{16})", text)
    if raw:
        return from_pattern(int(raw.group(1), 16), int(raw.group(2), 16))
    negative = text.startswith("-")
    body = text.lstrip("+-")
    named = {"inf": LD("inf"), "nan": LD("nan"), "max": FINFO.max, "min": FINFO.tiny,
             "denorm_min": FINFO.smallest_subnormal}
    if body in named:
        return -named[body] if negative else named[body]
    if body.startswith("0x"):
        return from_hex(text)
    if body == "0":
        return from_pattern(0x8000 if negative else 0, 0)
    return LD(text)


def examples():
    for f in _table.FACTS["functions"]:
        for case in _table.cases(f["name"]):
            for example in case["examples"]:
                if " under " in example:
                    continue  # a caller's MXCSR mode, which the C tests set
                # a function the same as another: the example through its own entry point
                example = f["entry"] + example[example.index("("):]
                yield pytest.param(f["name"], case, example, id=example)


def call(name, args, raise_errors):
    """The ufunc on long double elements; the NumPy error it raised, or None."""
    ufunc = getattr(km, name)
    with np.errstate(all="raise" if raise_errors else "ignore"):
        try:
            return ufunc(*args), None
        except FloatingPointError as error:
            return None, next(v for k, v in RAISED.items() if k in str(error))


def check_value(result, wanted):
    if np.issubdtype(np.asarray(result).dtype, np.integer):  # lround, llround
        assert int(result) == (INTEGERS[wanted] if wanted in INTEGERS else int(wanted))
        return
    negative = wanted.startswith("-")
    kind = wanted.lstrip("-")
    if kind in ("normal", "subnormal"):
        assert np.signbit(result) == negative
        magnitude = abs(result)
        assert (FINFO.tiny <= magnitude <= FINFO.max) if kind == "normal" else (0 < magnitude < FINFO.tiny)
    elif wanted == "nan":
        assert np.isnan(result)
    else:
        assert bits(result) == bits(value(wanted)), f"{result!r}"


@pytest.mark.parametrize("name, case, example", examples())
def test_every_example_of_the_table_on_long_double(name, case, example):
    entry, args_text, wanted, report = CALL.fullmatch(example).groups()
    args = [LD(value(a)) for a in args_text.split(",")]
    result, _ = call(name, args, raise_errors=False)
    check_value(result, wanted.strip())
    _, raised = call(name, args, raise_errors=True)
    assert raised == (case["numpy"] if report else None)


NARROW = [(f["name"], case) for f in _table.FACTS["functions"] for case in _table.cases(f["name"])
          if "narrow" in case]


@pytest.mark.parametrize("name, case", NARROW, ids=lambda p: p if isinstance(p, str) else p["when"])
@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_a_narrow_value_of_the_table_on_float64_and_float32(name, case, dtype):
    wanted = {"+∞": np.inf, "−∞": -np.inf}[case["narrow"]]
    for example in case["examples"]:
        args_text = CALL.fullmatch(example).group(2)
        args = [np.array([value(a)]).astype(dtype) for a in args_text.split(",")]
        result, _ = call(name, args, raise_errors=False)
        assert result.dtype == dtype and result[0] == wanted, example
        _, raised = call(name, args, raise_errors=True)
        assert raised == case["numpy"], example


@pytest.mark.parametrize("f", km.FUNCTIONS, ids=lambda f: f.name)
def test_every_docstring_holds_every_case_of_its_function(f):
    doc = getattr(km, f.name).__doc__
    binary = f.signature == "gg->g"
    for case in _table.cases(f.name):
        when = _table._arguments(_table.ascii_text(case["when"]), binary)
        assert when in doc, when
        if case["errno"]:
            assert f"    {case['numpy']}: {when}: returns " in doc
