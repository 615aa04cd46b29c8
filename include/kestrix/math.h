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

#include <string.h>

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

/* Rounding. trunc and round of a NaN or +-inf: ERANGE, returning LDBL_MAX for
 * +inf and -LDBL_MAX for -inf and NaN (not the argument). round rounds
 * halfway cases away from zero and returns +0 for every x in (-0.5, 0.5). */
long double kestrix_truncl(long double x) KESTRIX_MATH_NOEXCEPT;
long double kestrix_roundl(long double x) KESTRIX_MATH_NOEXCEPT;
/* lround/llround: ERANGE when round(x) is outside [-2^63, 2^63 - 1] or x is
 * not finite, returning LONG_MAX/LLONG_MAX if x > 0, else LONG_MIN/LLONG_MIN
 * (a NaN gives the minimum). */
long kestrix_lroundl(long double x) KESTRIX_MATH_NOEXCEPT;
long long kestrix_llroundl(long double x) KESTRIX_MATH_NOEXCEPT;

/* Sign and selection: never touch errno. copysign changes only the sign bit
 * of x. fmax/fmin treat a NaN as missing data and return one of their
 * arguments bit for bit; when x and y compare equal (+0 and -0 included) the
 * result is x; when both are NaN, the result is y. */
long double kestrix_copysignl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
long double kestrix_fmaxl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
long double kestrix_fminl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;

/* log1p(x) = ln(1 + x): EDOM with NaN for x < -1 (-inf included); ERANGE with
 * -inf for x = -1; otherwise the platform's log1pl(x), with no report of the
 * library's own (NaN and +inf pass through). */
long double kestrix_log1pl(long double x) KESTRIX_MATH_NOEXCEPT;
/* expm1(x) = e^x - 1: ERANGE with +inf where e^x - 1 exceeds LDBL_MAX (x above
 * 11356.5234062941439488, +inf included); exactly -1 for x <= -11356 without
 * a report; ERANGE with x itself for a nonzero subnormal x; a NaN gives a NaN
 * with errno untouched. */
long double kestrix_expm1l(long double x) KESTRIX_MATH_NOEXCEPT;

/* Inverse hyperbolic functions.
 * acosh: EDOM with NaN for x < 1 (-inf included) and NaN; acosh(1) = +0;
 * acosh(+inf) = +inf with ERANGE.
 * asinh: odd; EDOM with NaN for a NaN; +-inf give +-inf with ERANGE; a
 * subnormal x returns x with ERANGE.
 * atanh: EDOM with NaN for |x| > 1 (infinities included) and NaN; x = +-1
 * exactly give +-inf with ERANGE (their neighbours are finite, about
 * +-22.52); a subnormal x returns x with ERANGE. */
long double kestrix_acoshl(long double x) KESTRIX_MATH_NOEXCEPT;
long double kestrix_asinhl(long double x) KESTRIX_MATH_NOEXCEPT;
long double kestrix_atanhl(long double x) KESTRIX_MATH_NOEXCEPT;
/* cbrt: the real cube root; zeros and infinities return themselves; EDOM
 * with NaN for a NaN; never ERANGE. */
long double kestrix_cbrtl(long double x) KESTRIX_MATH_NOEXCEPT;
/* hypot(x, y) = sqrt(x^2 + y^2): ERANGE with +inf for an infinite argument
 * (even beside a NaN) and for finite arguments whose result exceeds LDBL_MAX;
 * a NaN with a finite partner gives a NaN with errno untouched; subnormal
 * results are not reported. */
long double kestrix_hypotl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
/* nextafter/nexttoward (the same function): the neighbour of x toward y, x
 * itself when x == y (+0 toward -0 is +0). EDOM with NaN when x or y is a
 * NaN; ERANGE with +-inf stepping beyond +-LDBL_MAX; +-inf step to
 * +-LDBL_MAX; stepping into, within or out of the subnormal range is not
 * reported. With the caller's MXCSR flush-to-zero or denormals-are-zero bit
 * set, the smallest step is LDBL_MIN instead of LDBL_TRUE_MIN. */
long double kestrix_nextafterl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;
long double kestrix_nexttowardl(long double x, long double y) KESTRIX_MATH_NOEXCEPT;

/* erf, the error function, and erfc = 1 - erf: never EDOM; ERANGE only for
 * a nonzero subnormal result, returned as it is (erf of |x| below about
 * 2.98e-4932, erfc in a narrow band of x between 106 and 107). erf(+-inf) =
 * +-1, erfc(+inf) = +0, erfc(-inf) = 2; erfc is +0 without a report from
 * about 106.75 on. A NaN gives a NaN with errno untouched. */
long double kestrix_erfl(long double x) KESTRIX_MATH_NOEXCEPT;
long double kestrix_erfcl(long double x) KESTRIX_MATH_NOEXCEPT;

/* tgamma, the gamma function: EDOM with NaN at 0, -0, the negative integers
 * and -inf (the poles); ERANGE with +inf where Gamma(x) exceeds LDBL_MAX (x
 * above about 1755.548, +inf, and 0 < x < 1/LDBL_MAX), with -inf for
 * -1/LDBL_MAX < x < 0, with +0 for x <= -20 where |Gamma(x)| rounds to
 * zero (first between -1760.994 and -1760.454, everywhere below about -1765;
 * the sign of the true result is not kept), and
 * with the value itself where the result is subnormal. A NaN gives a NaN with
 * errno untouched. Integers 1 ... 26 give (x - 1)! exactly. */
long double kestrix_tgammal(long double x) KESTRIX_MATH_NOEXCEPT;
/* lgamma, log |Gamma(x)|: EDOM with NaN at the poles (0, -0, the negative
 * integers, -inf); ERANGE with +inf for +inf and x above about 1.05e4928.
 * lgamma(1) = lgamma(2) = +0 exactly. A NaN gives a NaN with errno untouched.
 * The sign of Gamma is not reported (no signgam is written). */
long double kestrix_lgammal(long double x) KESTRIX_MATH_NOEXCEPT;

/* The sign of Gamma(x), beside lgamma's log |Gamma(x)|, so that
 * kestrix_gammasgnl(x) * expl(kestrix_lgammal(x)) is Gamma(x): +1 for x > 0
 * (+inf included) and for +0, -1 for -0 (the signs of the one-sided limits,
 * as C's tgamma(+-0) = +-inf), and for x < 0 not an integer, (-1)^k where k
 * is the number of poles between x and 0 (-1 on (-1, 0), +1 on (-2, -1), ...);
 * NaN at the negative integers and -inf, where Gamma has no sign, and for a
 * NaN. Read from x's bits alone: exact, no call, errno never touched. Inline
 * here, not an export of the library. */
static inline long double kestrix_gammasgnl(long double x) KESTRIX_MATH_NOEXCEPT
{
  unsigned long long m;
  unsigned short se;
  int e;
  if (x != x) /* NaNs and the encodings the x87 unit rejects */
    return __builtin_nanl("");
  if (x > 0)
    return 1.0L;
  memcpy(&m, &x, 8);
  memcpy(&se, (const unsigned char *)&x + 8, 2);
  if (x == 0)
    return (se & 0x8000) ? -1.0L : 1.0L;
  e = (int)(se & 0x7fff) - 16383;
  if (e < 0) /* -1 < x < 0, subnormals and pseudo-denormals included */
    return -1.0L;
  if (e >= 63) /* every |x| >= 2^63 is an integer, -inf a pole too */
    return __builtin_nanl("");
  if ((m << (e + 1)) == 0) /* no fraction bits: a negative integer */
    return __builtin_nanl("");
  /* floor(x) = -(n + 1) with n = floor(|x|): an odd count of poles for even n */
  return ((m >> (63 - e)) & 1) ? 1.0L : -1.0L;
}

#ifdef __cplusplus
}
#endif

#undef KESTRIX_MATH_NOEXCEPT

#endif /* KESTRIX_MATH_H */
