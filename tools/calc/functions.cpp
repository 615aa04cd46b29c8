#include "functions.hpp"

#include <kestrix/math.h>
#include <math.h>

#include <cfloat>

namespace kestrix_calc {
namespace {

typedef long double (*unary)(long double);
typedef long double (*binary)(long double, long double);
typedef long long (*to_integer)(long double);

implementation of(unary f) { return {f, nullptr, nullptr}; }
implementation of(binary f) { return {nullptr, f, nullptr}; }
implementation of(to_integer f) { return {nullptr, nullptr, f}; }
const implementation none = {nullptr, nullptr, nullptr};

long long lround_(long double x) { return kestrix_lroundl(x); }
long long llround_(long double x) { return kestrix_llroundl(x); }
long long platform_lround(long double x) { return lroundl(x); }
long long platform_llround(long double x) { return llroundl(x); }
// The header's inline function, called through a pointer like the others.
long double gammasgn_(long double x) { return kestrix_gammasgnl(x); }

// MPFR's functions round correctly: the value they give at 64 bits in the
// format's exponent range is the exact value rounded once.
int exact_acosh(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_acosh(r, x, m); }
int exact_asinh(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_asinh(r, x, m); }
int exact_atanh(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_atanh(r, x, m); }
int exact_cbrt(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_cbrt(r, x, m); }
int exact_copysign(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_copysign(r, x, y, m); }
int exact_erf(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_erf(r, x, m); }
int exact_erfc(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_erfc(r, x, m); }
int exact_expm1(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_expm1(r, x, m); }
int exact_fmax(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_max(r, x, y, m); }
int exact_fmin(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_min(r, x, y, m); }
int exact_hypot(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_hypot(r, x, y, m); }
int exact_log1p(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_log1p(r, x, m); }
int exact_tgamma(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_gamma(r, x, m); }
int exact_lgamma(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) {
  int sign;
  return mpfr_lgamma(r, &sign, x, m);
}
// Integral results: x has 64 bits, so its integral part fits any rop of 64
// bits or more exactly.
int exact_trunc(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t) { return mpfr_trunc(r, x); }
int exact_round(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t) { return mpfr_round(r, x); }

// The sign of Gamma(x): none where Gamma has a pole on both sides (the
// negative integers, -inf) or x is a NaN; the sign of the zero at +-0 (the
// one-sided limits +-inf); else the sign MPFR gives beside log |Gamma(x)|.
int exact_gammasgn(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t) {
  if (mpfr_nan_p(x) || (mpfr_sgn(x) < 0 && (mpfr_inf_p(x) || mpfr_integer_p(x)))) {
    mpfr_set_nan(r);
    return 0;
  }
  int sign;
  if (mpfr_zero_p(x)) {
    sign = mpfr_signbit(x) ? -1 : 1;
  } else {
    mpfr_t scratch;
    mpfr_init2(scratch, 64);
    mpfr_lgamma(scratch, &sign, x, MPFR_RNDN);
    mpfr_clear(scratch);
  }
  return mpfr_set_si(r, sign, MPFR_RNDN);
}

// The binary80 value next to x toward y: x plus or minus the spacing of
// binary80 at x (2^-16445 through the subnormals and the lowest normal
// binade), half of it where a power of two steps toward zero. The sum is
// exact at 64 bits; beyond LDBL_MAX it is 2^16384, which the format's range
// makes an infinity.
int exact_nextafter(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) {
  if (mpfr_nan_p(x) || mpfr_nan_p(y)) {
    mpfr_set_nan(r);
    return 0;
  }
  const int c = mpfr_cmp(x, y);
  if (c == 0) return mpfr_set(r, y, m);
  const bool up = c < 0;
  if (mpfr_inf_p(x)) {
    mpfr_set_ld(r, LDBL_MAX, m);
    if (mpfr_sgn(x) < 0) mpfr_neg(r, r, m);
    return 0;
  }
  mpfr_exp_t e = mpfr_zero_p(x) ? -16381 : mpfr_get_exp(x);  // x = f 2^e, f in [0.5, 1)
  if (e < -16381) e = -16381;
  mpfr_exp_t step = e - 64;
  const bool toward_zero = !mpfr_zero_p(x) && (up == (mpfr_sgn(x) < 0));
  if (toward_zero && e > -16381) {
    mpfr_t f;
    mpfr_init2(f, mpfr_get_prec(x));
    mpfr_mul_2si(f, x, -e, MPFR_RNDN);
    if (mpfr_cmp_d(f, 0.5) == 0 || mpfr_cmp_d(f, -0.5) == 0) --step;
    mpfr_clear(f);
  }
  mpfr_t d;
  mpfr_init2(d, 2);
  mpfr_set_si_2exp(d, up ? 1 : -1, step, MPFR_RNDN);
  const int inex = mpfr_add(r, x, d, m);
  mpfr_clear(d);
  return inex;
}

}  // namespace

// Alphabetical; one row per live entry point and the header's gammasgn. The
// notes say what docs/functions.json says of each function's reports (EDOM for
// its briefs; ERANGE for its briefs): a test compares them.
const function_info functions[] = {
    {"acosh", 1, result_kind::floating, of(kestrix_acoshl), of(acoshl), exact_acosh, "EDOM for x < 1, NaN; ERANGE for +inf"},
    {"asinh", 1, result_kind::floating, of(kestrix_asinhl), of(asinhl), exact_asinh, "EDOM for NaN; ERANGE for +-inf, subnormal x"},
    {"atanh", 1, result_kind::floating, of(kestrix_atanhl), of(atanhl), exact_atanh, "EDOM for |x| > 1, NaN; ERANGE for x = +-1, subnormal x"},
    {"cbrt", 1, result_kind::floating, of(kestrix_cbrtl), of(cbrtl), exact_cbrt, "EDOM for NaN"},
    {"copysign", 2, result_kind::floating, of(kestrix_copysignl), of(copysignl), exact_copysign, "never sets errno"},
    {"erf", 1, result_kind::floating, of(kestrix_erfl), of(erfl), exact_erf, "ERANGE for a subnormal result"},
    {"erfc", 1, result_kind::floating, of(kestrix_erfcl), of(erfcl), exact_erfc, "ERANGE for a subnormal result"},
    {"expm1", 1, result_kind::floating, of(kestrix_expm1l), of(expm1l), exact_expm1, "ERANGE for x > 11356.52 (+inf), subnormal x"},
    {"fmax", 2, result_kind::floating, of(kestrix_fmaxl), of(fmaxl), exact_fmax, "never sets errno"},
    {"fmin", 2, result_kind::floating, of(kestrix_fminl), of(fminl), exact_fmin, "never sets errno"},
    {"gammasgn", 1, result_kind::floating, of(gammasgn_), none, exact_gammasgn, "never sets errno"},
    {"hypot", 2, result_kind::floating, of(kestrix_hypotl), of(hypotl), exact_hypot, "ERANGE for an infinite argument, an overflowing result"},
    {"lgamma", 1, result_kind::floating, of(kestrix_lgammal), of(lgammal), exact_lgamma, "EDOM for x = +-0, a negative integer, -inf; ERANGE for +inf, x > 1.05e4928"},
    {"llround", 1, result_kind::integer, of(llround_), of(platform_llround), exact_round, "ERANGE for x >= 2^63 - 0.5, +inf, x < -2^63 - 0.5, -inf, NaN"},
    {"log1p", 1, result_kind::floating, of(kestrix_log1pl), of(log1pl), exact_log1p, "EDOM for x < -1; ERANGE for x = -1"},
    {"lround", 1, result_kind::integer, of(lround_), of(platform_lround), exact_round, "ERANGE for x >= 2^63 - 0.5, +inf, x < -2^63 - 0.5, -inf, NaN"},
    {"nextafter", 2, result_kind::floating, of(kestrix_nextafterl), of(nextafterl), exact_nextafter, "EDOM for a NaN argument; ERANGE for a step beyond +-LDBL_MAX"},
    {"nexttoward", 2, result_kind::floating, of(kestrix_nexttowardl), of(nexttowardl), exact_nextafter, "EDOM for a NaN argument; ERANGE for a step beyond +-LDBL_MAX"},
    {"round", 1, result_kind::floating, of(kestrix_roundl), of(roundl), exact_round, "ERANGE for +inf, -inf, NaN"},
    {"tgamma", 1, result_kind::floating, of(kestrix_tgammal), of(tgammal), exact_tgamma, "EDOM for x = +-0, a negative integer, -inf; ERANGE for +inf, x > 1755.548, 0 < x < 1/LDBL_MAX, -1/LDBL_MAX < x < 0, x <= -20 where it underflows, a subnormal result"},
    {"trunc", 1, result_kind::floating, of(kestrix_truncl), of(truncl), exact_trunc, "ERANGE for +inf, -inf, NaN"},
};
const std::size_t function_count = sizeof(functions) / sizeof(functions[0]);

}  // namespace kestrix_calc
