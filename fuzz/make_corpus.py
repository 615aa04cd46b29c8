#!/usr/bin/env python3
"""Writes the seed corpus: the special values of every family as raw x87
patterns (ten bytes, little-endian: significand, then sign and exponent).

  unary/<name>         x
  binary/<name>        x, y
  differential/<name>  function selector byte, x, y

Run from anywhere; it rewrites fuzz/corpus/ next to this file."""
import os
import shutil
import struct
from fractions import Fraction as F

BIAS = 16383
INT_BIT = 1 << 63


def enc(v):
    """Nearest x87 pattern (se, m) of an exact rational, ties to even."""
    if v == 0:
        return (0, 0)
    sign = 0x8000 if v < 0 else 0
    a = abs(v)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if F(2) ** e > a:
        e -= 1
    if e + BIAS <= 0:  # subnormal: m * 2^-16445
        scaled = a * F(2) ** 16445
        m = round(scaled)
        return (sign | (1 if m >= INT_BIT else 0), m)
    scaled = a / F(2) ** (e - 63)
    m = round(scaled)  # Python rounds halves to even
    if m == 1 << 64:
        m >>= 1
        e += 1
    if e + BIAS >= 0x7fff:
        return (sign | 0x7fff, INT_BIT)
    return (sign | (e + BIAS), m)


def dec(text):
    return F(text)


P2 = lambda k: F(2) ** k
LDBL_MAX = (0x7ffe, (1 << 64) - 1)
# name -> (se, m); each family's thresholds, interval bounds and errors.
special = {
    "+0": (0, 0), "-0": (0x8000, 0),
    "+inf": (0x7fff, INT_BIT), "-inf": (0xffff, INT_BIT),
    "qnan": (0x7fff, 0xc000000000000000), "-qnan": (0xffff, 0xc000000000000000),
    "snan": (0x7fff, 0x8000000000000001), "-snan-payload": (0xffff, 0xa5a5a5a5a5a5a5a5),
    "x87-default-nan": (0xffff, 0xc000000000000000),
    "pseudo-denormal-min": (0x0000, 0x8000000000000001), "-pseudo-denormal": (0x8000, 0xc000000000000000),
    "unnormal-1": (0x3fff, 0x4000000000000000), "-unnormal": (0xc000, 0x0000000000000001),
    "pseudo-zero": (0x3fff, 0), "pseudo-inf": (0x7fff, 0), "pseudo-nan": (0x7fff, 0x4000000000000001),
    "ldbl-max": LDBL_MAX, "-ldbl-max": (0xfffe, (1 << 64) - 1),
    "ldbl-min": (0x0001, INT_BIT), "-ldbl-min": (0x8001, INT_BIT),
    "largest-subnormal": (0, INT_BIT - 1), "-largest-subnormal": (0x8000, INT_BIT - 1),
    "true-min": (0, 1), "-true-min": (0x8000, 1),
}
values = {
    # rounding
    "1": F(1), "-1": F(-1), "0.5": F(1, 2), "-0.5": F(-1, 2), "2.5": F(5, 2), "-2.5": F(-5, 2),
    "below-0.5": F(1, 2) - P2(-65), "below-1": 1 - P2(-64), "-below-1": -(1 - P2(-64)),
    "2^63-0.5": P2(63) - F(1, 2), "2^63": P2(63), "-2^63": -P2(63), "-2^63-1": -P2(63) - 1,
    "2^62+0.5": P2(62) + F(1, 2), "2^31": P2(31), "-2^31-0.5": -P2(31) - F(1, 2),
    # inverse hyperbolic
    "1+2^-63": 1 + P2(-63), "below-1.5": F(3, 2) - P2(-63), "1.5": F(3, 2),
    "root-eps": F(0xb504f333f9de6484, 1 << 63) * P2(-32), "forth-root-eps": F(0x9837f0518db8a96f, 1 << 63) * P2(-16),
    "inv-root-eps": F(3037000500), "1-2^-63": 1 - P2(-63), "-1+2^-64": -1 + P2(-64),
    # cube root
    "27": F(27), "-27": F(-27), "exp-16380": P2(16379) * F(3, 2), "exp-16381": P2(16380) * F(5, 4),
    "q-63": P2(188), "q-64": P2(191), "q-minus-64": P2(-193),
    # hypotenuse, next value
    "3": F(3), "4": F(4), "2^-63": P2(-63), "2^-62": P2(-62), "min-shift": P2(-16317), "below-min-shift": P2(-16317) - P2(-16381),
    # log1p, expm1
    "below-minus-1": -1 - P2(-63), "0.5+": F(1, 2) + P2(-64), "-0.5-": -F(1, 2) - P2(-64),
    "11356": F(11356), "below-11356": F(11356) - P2(-50), "-11356": F(-11356), "-11355.5": F(-22711, 2),
    # erf, erfc
    "1e-10": dec("1e-10"), "1e-12": dec("1e-12"), "erf-tiny": P2(-16382) * F(7, 8),
    "6.4f": F(6.4), "6.4": dec("6.4"), "1.25": F(5, 4), "2.25": F(9, 4), "4.25": F(17, 4), "5.25": F(21, 4),
    "4.5": F(9, 2), "106.5": F(213, 2), "106.8": dec("106.8"), "107": F(107), "110": F(110), "-5.9": dec("-5.9"),
    # gamma, log-gamma
    "2": F(2), "169": F(169), "170": F(170), "171": F(171), "1755": F(1755), "1754.5": F(3509, 2),
    "-20": F(-20), "-20.5": F(-41, 2), "-19.5": F(-39, 2), "-2048.5": F(-4097, 2), "-1e-20": dec("-1e-20"),
    "15": F(15), "below-15": 15 - P2(-60), "100": F(100), "below-100": 100 - P2(-57), "1e4928": dec("1e4928"),
    "1e4929": dec("1e4929"), "-3e-10": dec("-3e-10"), "-4e-10": dec("-4e-10"), "-2.457": dec("-2.4570247382208006"),
    "0.75": F(3, 4),
}
for k, v in values.items():
    special[k] = enc(v)


def pat(se, m):
    return struct.pack("<QH", m, se)


here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "corpus")
for sub in ("unary", "binary", "differential"):
    shutil.rmtree(os.path.join(root, sub), ignore_errors=True)
    os.makedirs(os.path.join(root, sub))

for name, (se, m) in special.items():
    with open(os.path.join(root, "unary", name), "wb") as f:
        f.write(pat(se, m))

# Pairs: every special x against a few directions, and the edge pairs of
# hypot and nextafter.
partners = ["+0", "-0", "1", "-1", "+inf", "-inf", "qnan", "snan", "ldbl-max", "true-min", "pseudo-inf"]
for name, (se, m) in special.items():
    for p in partners:
        pse, pm = special[p]
        with open(os.path.join(root, "binary", f"{name},{p}"), "wb") as f:
            f.write(pat(se, m) + pat(pse, pm))

finite = [k for k, (se, m) in special.items() if (se & 0x7fff) != 0x7fff]
for i, name in enumerate(finite):
    se, m = special[name]
    for sel in (i % 32, (i * 7 + 3) % 32):
        with open(os.path.join(root, "differential", f"{sel:02d},{name}"), "wb") as f:
            f.write(bytes([sel]) + pat(se, m) + pat(*special["1.5"]))
