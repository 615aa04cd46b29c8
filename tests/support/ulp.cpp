/*
 * Converts MPFR values to binary80 and measures how far a computed result lies from the exact one.
 * round_to_binary80 narrows MPFR's exponent range for the conversion and restores it afterwards;
 * ulp_error calls it to decide whether a computed infinity is right.
 */
#include "ulp.hpp"

#include <cmath>
#include <limits>

namespace kestrix_test {
namespace {

struct mpfr_value {
  mpfr_t v;
  explicit mpfr_value(mpfr_prec_t p) { mpfr_init2(v, p); }
  ~mpfr_value() { mpfr_clear(v); }
  mpfr_value(const mpfr_value&) = delete;
  mpfr_value& operator=(const mpfr_value&) = delete;
};

}  // namespace

long double round_to_binary80(mpfr_srcptr exact) {
  mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
  mpfr_value r(64);
  // inex records which way this rounding went. The next two calls need it to avoid a
  // double-rounding error when the value is rounded again with fewer bits: 2^-16440 has just 6
  // bits in the subnormal range.
  int inex = mpfr_set(r.v, exact, MPFR_RNDN);
  mpfr_set_emin(binary80_emin);
  mpfr_set_emax(binary80_emax);
  inex = mpfr_check_range(r.v, inex, MPFR_RNDN);
  mpfr_subnormalize(r.v, inex, MPFR_RNDN);
  mpfr_set_emin(old_emin);
  mpfr_set_emax(old_emax);
  return mpfr_get_ld(r.v, MPFR_RNDN);
}

double ulp_error(long double computed, mpfr_srcptr exact) {
  if (mpfr_nan_p(exact)) return std::isnan(computed) ? 0.0 : std::numeric_limits<double>::infinity();
  if (std::isnan(computed)) return std::numeric_limits<double>::infinity();
  if (std::isinf(computed)) {
    long double rounded = round_to_binary80(exact);
    return (rounded == computed) ? 0.0 : std::numeric_limits<double>::infinity();
  }
  if (mpfr_inf_p(exact)) return std::numeric_limits<double>::infinity();
  mpfr_value diff(working_precision), ulp(working_precision);
  mpfr_set_ld(diff.v, computed, MPFR_RNDN);  // exact: working precision >= 64
  mpfr_sub(diff.v, diff.v, exact, MPFR_RNDN);
  mpfr_abs(diff.v, diff.v, MPFR_RNDN);
  // An MPFR zero has no exponent, so it takes the smallest spacing. For 1.0 the exponent is 1,
  // giving an ulp of 2^-63.
  mpfr_exp_t e = mpfr_zero_p(exact) ? -16381 : mpfr_get_exp(exact);
  if (e < -16381) e = -16381;  // subnormal spacing 2^-16445
  mpfr_set_ui_2exp(ulp.v, 1, e - 64, MPFR_RNDN);
  mpfr_div(diff.v, diff.v, ulp.v, MPFR_RNDN);
  return mpfr_get_d(diff.v, MPFR_RNDU);
}

}  // namespace kestrix_test
