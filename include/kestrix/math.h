/* kestrix-math: special functions on the x87 80-bit long double.
 *
 * Every function is a pure computation on its arguments; the only side
 * effect is the calling thread's errno. A call that reports nothing leaves
 * errno exactly as it was; a report stores EDOM or ERANGE and the function
 * returns the defined value named below. Nothing is ever printed or thrown.
 * "NaN" below is the quiet NaN 0x7fff:c000000000000000 (sign clear). */
#ifndef KESTRIX_MATH_H
#define KESTRIX_MATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Rounding. trunc and round of a NaN or +-inf: ERANGE, returning LDBL_MAX for
 * +inf and -LDBL_MAX for -inf and NaN (not the argument). round rounds
 * halfway cases away from zero and returns +0 for every x in (-0.5, 0.5). */
long double kestrix_truncl(long double x);
long double kestrix_roundl(long double x);
/* lround/llround: ERANGE when round(x) is outside [-2^63, 2^63 - 1] or x is
 * not finite, returning LONG_MAX/LLONG_MAX if x > 0, else LONG_MIN/LLONG_MIN
 * (a NaN gives the minimum). */
long kestrix_lroundl(long double x);
long long kestrix_llroundl(long double x);

/* Sign and selection: never touch errno. copysign changes only the sign bit
 * of x. fmax/fmin treat a NaN as missing data and return one of their
 * arguments bit for bit; when x and y compare equal (+0 and -0 included) the
 * result is x; when both are NaN, the result is y. */
long double kestrix_copysignl(long double x, long double y);
long double kestrix_fmaxl(long double x, long double y);
long double kestrix_fminl(long double x, long double y);

#ifdef __cplusplus
}
#endif

#endif /* KESTRIX_MATH_H */
