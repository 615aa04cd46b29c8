/* kestrix-math: special functions on the x87 80-bit long double.
 *
 * Every function is a pure computation on its arguments; the only side
 * effect is the calling thread's errno. A call that reports nothing leaves
 * errno exactly as it was; a report stores EDOM or ERANGE and the function
 * returns the defined value named below. Nothing is ever printed or thrown.
 * "NaN" below is the quiet NaN 0x7fff:c000000000000000 (sign clear).
 *
 * C99 on, and C++11 on, where the functions are extern "C" and noexcept
 * (long long and inline are C99's; noexcept is C++11's). */
#ifndef KESTRIX_MATH_H
#define KESTRIX_MATH_H

#if !defined(__cplusplus) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
#error "<kestrix/math.h> needs C99 or later (long long, inline): compile with -std=c99 or a later standard"
#else

#include <float.h>
#include <string.h>

#if LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "<kestrix/math.h> needs long double to be the x87 80-bit format (LDBL_MANT_DIG 64, LDBL_MAX_EXP 16384): build without -mlong-double-64 or -mlong-double-128"
#else

/* KESTRIX_MATH_VERSION_MAJOR, _MINOR, _PATCH and KESTRIX_MATH_VERSION: the
 * version of these headers and of the library built with them. */
#include <kestrix/math/version.h>

#if defined(__cplusplus) && __cplusplus >= 201103L
#define KESTRIX_MATH_NOEXCEPT noexcept
#else
#define KESTRIX_MATH_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Rounding. */
/* kestrix_truncl(x): x rounded toward zero; the sign of a zero is kept.
 *   x in (-1, 1): a zero with the sign of x.
 *   x = +inf: LDBL_MAX, ERANGE.
 *   x = -inf, x a NaN: -LDBL_MAX, ERANGE. */
long double kestrix_truncl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_roundl(x): x rounded to the nearest integer, halfway cases away from
 * zero.
 *   x in (-0.5, 0.5), +-0 included: +0.
 *   x = +inf: LDBL_MAX, ERANGE.
 *   x = -inf, x a NaN: -LDBL_MAX, ERANGE. */
long double kestrix_roundl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_lroundl(x): x rounded to the nearest long, halfway cases away from
 * zero; the same values as kestrix_llroundl: long and long long both have
 * 64 bits here.
 *   round(x) in [-2^63, 2^63 - 1]: round(x).
 *   round(x) above 2^63 - 1 (x >= 2^63 - 0.5), x = +inf: LONG_MAX, ERANGE.
 *   round(x) below -2^63 (x < -2^63 - 0.5), x = -inf, x a NaN: LONG_MIN,
 *     ERANGE. */
long kestrix_lroundl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_llroundl(x): x rounded to the nearest long long, halfway cases away
 * from zero.
 *   round(x) in [-2^63, 2^63 - 1]: round(x).
 *   round(x) above 2^63 - 1 (x >= 2^63 - 0.5), x = +inf: LLONG_MAX, ERANGE.
 *   round(x) below -2^63 (x < -2^63 - 0.5), x = -inf, x a NaN: LLONG_MIN,
 *     ERANGE. */
long long kestrix_llroundl(long double x) KESTRIX_MATH_NOEXCEPT;

/* Sign and selection: they never touch errno. */
/* kestrix_copysignl(x, y): x with the sign bit of y (any encoding, NaNs
 * included).
 *   any x and y: x with the sign bit of y. */
long double kestrix_copysignl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
/* kestrix_fmaxl(x, y): the larger of x and y; a NaN counts as missing
 * data.
 *   x and y compare equal: x, so fmax(-0, +0) = -0.
 *   one of x and y a NaN: the other.
 *   both NaNs: y, bit for bit. */
long double kestrix_fmaxl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
/* kestrix_fminl(x, y): the smaller of x and y; a NaN counts as missing
 * data.
 *   x and y compare equal: x, so fmin(+0, -0) = +0.
 *   one of x and y a NaN: the other.
 *   both NaNs: y, bit for bit. */
long double kestrix_fminl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;

/* Exponential and logarithm. */
/* kestrix_log1pl(x): ln(1 + x).
 *   x > -1 (+-0 and +inf included), x a NaN: the platform's log1pl(x), with no
 *     report of the library's own.
 *   x < -1 (-inf included): NaN, EDOM.
 *   x = -1, the pole: -inf, ERANGE. */
long double kestrix_log1pl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_expm1l(x): e^x - 1, finite up to x = ln(LDBL_MAX) ~ 11356.5234.
 *   x = +-0: x.
 *   x <= -11356 (-inf included): -1.
 *   x a NaN: a NaN.
 *   x above 11356.5234062941439488 (+inf included): +inf, ERANGE.
 *   x subnormal: x, ERANGE. */
long double kestrix_expm1l(long double x) KESTRIX_MATH_NOEXCEPT;

/* Inverse hyperbolic functions, cube root, hypotenuse, next value. */
/* kestrix_acoshl(x): the inverse hyperbolic cosine of x.
 *   x = 1: +0.
 *   x = 1 + 2^-63, the least argument above 1: 2^-31, the least positive
 *     result.
 *   x < 1 (-inf included), x a NaN: NaN, EDOM.
 *   x = +inf: +inf, ERANGE.
 * It never returns a subnormal value. */
long double kestrix_acoshl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_asinhl(x): the inverse hyperbolic sine of x, odd bit for bit.
 *   x = +-0: x.
 *   x a NaN: NaN, EDOM.
 *   x = +-inf: x, ERANGE.
 *   x subnormal: x, ERANGE. */
long double kestrix_asinhl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_atanhl(x): the inverse hyperbolic tangent of x, finite for every |x|
 * < 1, +-(1 - 2^-64) included.
 *   x = +-0: x.
 *   x = +-(1 - 2^-64), the neighbours of +-1: about +-22.52.
 *   |x| > 1 (+-inf included), x a NaN: NaN, EDOM.
 *   x = +-1, the poles: +-inf, ERANGE.
 *   x subnormal: x, ERANGE. */
long double kestrix_atanhl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_cbrtl(x): the real cube root of x, subnormal x included.
 *   x = +-0, +-inf: x.
 *   x a NaN: NaN, EDOM.
 * It never reports ERANGE. */
long double kestrix_cbrtl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_hypotl(x, y): sqrt(x^2 + y^2) without undue overflow or underflow.
 *   y = +-0: |x|.
 *   a NaN beside a finite argument: a NaN.
 *   a subnormal result: that value, not reported.
 *   an infinite argument (even beside a NaN): +inf, ERANGE.
 *   finite arguments whose result exceeds LDBL_MAX: +inf, ERANGE. */
long double kestrix_hypotl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
/* kestrix_nextafterl(x, y): the neighbour of x in the direction of y.
 *   x == y: x, so nextafter(+0, -0) = +0.
 *   x = +-inf, y toward zero: +-LDBL_MAX.
 *   a step into, within or out of the subnormal range, or to zero: the
 *     neighbour, not reported.
 *   x = +-0 with the caller's MXCSR flush-to-zero or denormals-are-zero bit
 *     set: +-LDBL_MIN in the direction of y, not +-LDBL_TRUE_MIN.
 *   x or y a NaN: NaN, EDOM.
 *   a step beyond +-LDBL_MAX: +-inf, ERANGE. */
long double kestrix_nextafterl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
/* kestrix_nexttowardl(x, y): the same value as kestrix_nextafterl, with the
 * same report (y is a long double here too). */
long double kestrix_nexttowardl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;

/* Error functions. */
/* kestrix_erfl(x): the error function of x, odd except at zero (erf(-0) = +0).
 *   x = +-0: +0.
 *   x = +-inf: +-1.
 *   |x| >= 6.400000095367431640625: +-1.
 *   x a NaN: a NaN.
 *   nonzero x with |erf(x)| below LDBL_MIN (|x| below about 2.98e-4932): that
 *     subnormal value, ERANGE.
 * It never reports EDOM or returns an infinity. */
long double kestrix_erfl(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_erfcl(x): the complementary error function 1 - erf(x).
 *   x = +-0: 1.
 *   x = -inf: 2.
 *   x from about 106.745 on, +inf included: +0.
 *   x a NaN: a NaN.
 *   x in about [106.535, 106.745], where erfc(x) is subnormal: that
 *     subnormal value, ERANGE.
 * It never reports EDOM or returns an infinity. */
long double kestrix_erfcl(long double x) KESTRIX_MATH_NOEXCEPT;

/* Gamma functions. */
/* kestrix_tgammal(x): Gamma(x); (x - 1)! exactly for the integers 1 to 26.
 *   x an integer from 1 to 26: (x - 1)! exactly.
 *   x a NaN: a NaN.
 *   x = +-0, a negative integer, -inf (the poles): NaN, EDOM.
 *   Gamma(x) above LDBL_MAX (x above 1755.548342904462917), x = +inf, 0 < x <
 *     1/LDBL_MAX: +inf, ERANGE.
 *   -1/LDBL_MAX < x < 0: -inf, ERANGE.
 *   x <= -20 where |Gamma(x)| rounds to zero (first on (-1760.994, -1760.454),
 *     everywhere below -1765 - 2^-51): +0, whatever the sign of Gamma(x),
 *     ERANGE.
 *   a subnormal result: that value, ERANGE. */
long double kestrix_tgammal(long double x) KESTRIX_MATH_NOEXCEPT;
/* kestrix_lgammal(x): log |Gamma(x)|; the sign of Gamma(x) is not reported
 * (no signgam): kestrix_gammasgnl gives it.
 *   x = 1, x = 2: +0.
 *   x next to the zeros at 1 and 2: a normal value, 3.1e-20 or more in
 *     magnitude (lgamma(1 - 2^-64) ~ 3.13e-20).
 *   x a NaN: a NaN.
 *   x = +-0, a negative integer, -inf (the poles): NaN, EDOM.
 *   x = +inf, x above about 1.05e4928 (lgamma(x) above LDBL_MAX): +inf, ERANGE.
 * It never returns a subnormal value. */
long double kestrix_lgammal(long double x) KESTRIX_MATH_NOEXCEPT;

/* kestrix_gammasgnl(x): the sign of Gamma(x), +1 or -1, so that Gamma(x) =
 * gammasgn(x) * e^lgamma(x); static inline in kestrix/math.h and
 * kestrix::gammasgn in kestrix/math.hpp, not an export.
 *   x > 0 (+inf included), x = +0: +1.
 *   x = -0: -1 (the signs of Gamma's one-sided limits at 0).
 *   x < 0 not an integer: (-1)^k, with k the number of poles between x and 0.
 *   x a negative integer, -inf, a NaN: a NaN: Gamma(x) has no sign. */
static inline long double kestrix_gammasgnl(long double x) KESTRIX_MATH_NOEXCEPT
{
  /* Read from the ten bytes of x alone: no operation of the unit touches
   * x, so no caller's environment can change the result or trap on it. */
  static const unsigned char kestrix_nan[10] = {0, 0, 0, 0, 0, 0, 0, 0xc0, 0xff, 0x7f};
  unsigned char b[10];
  unsigned long long m;
  unsigned e;
  long double r;
  memcpy(b, &x, 10);
  memcpy(&m, b, 8);
  e = (b[9] & 0x7fu) * 256u + b[8];
  if ((e == 0x7fffu && m != 0x8000000000000000ULL) || (e != 0 && (m >> 63) == 0))
    goto nan; /* NaNs and the encodings the x87 unit rejects */
  if ((b[9] & 0x80u) == 0 || (e == 0 && m == 0))
    return (b[9] & 0x80u) ? -1.0L : 1.0L; /* x > 0 (+inf too), +0, -0 */
  if (e < 16383u) /* -1 < x < 0, subnormals and pseudo-denormals included */
    return -1.0L;
  e -= 16383u;
  if (e >= 63u) /* every |x| >= 2^63 is an integer, -inf a pole too */
    goto nan;
  if ((m << (e + 1u)) == 0) /* no fraction bits: a negative integer */
    goto nan;
  /* floor(x) = -(n + 1) with n = floor(|x|): an odd count of poles for even n */
  return ((m >> (63u - e)) & 1u) ? 1.0L : -1.0L;
nan:
  memset(&r, 0, sizeof r);
  memcpy(&r, kestrix_nan, 10);
  return r;
}

#ifdef __cplusplus
}
#endif

#undef KESTRIX_MATH_NOEXCEPT

#endif /* long double */
#endif /* C99 */
#endif /* KESTRIX_MATH_H */
