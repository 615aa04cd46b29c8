// The two thresholds of this family that stand for a property of e^x, checked
// against MPFR, and against the platform's expl where the library replaces a
// call to it by the value it would return.
#include <gtest/gtest.h>
#include <kestrix/math/special_functions/erf.hpp>
#include <kestrix/math/special_functions/expm1.hpp>
#include <math.h>

#include <cerrno>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

int ref_expm1(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_expm1(r, x, m); }

// expm1_max_arg is the last argument whose e^x - 1 does not exceed LDBL_MAX.
TEST(exp_limits, expm1_max_arg_is_the_overflow_threshold) {
  const long double top = kestrix::math::detail::expm1_max_arg;
  mpfr_t v, m;
  mpfr_init2(v, working_precision);
  mpfr_init2(m, 64);
  mpfr_set_ld(m, ld_max(), MPFR_RNDN);
  evaluate_reference(ref_expm1, top, 0, v);
  EXPECT_LE(mpfr_cmp(v, m), 0);
  evaluate_reference(ref_expm1, nextafterl(top, ld_inf()), 0, v);
  EXPECT_GT(mpfr_cmp(v, m), 0);
  mpfr_clear(v);
  mpfr_clear(m);
}

// erfc_exp_zero_above is the last s for which e^(-s) rounds to a nonzero
// value (16446 ln 2 lies between it and its successor), and the platform's
// expl agrees: nonzero at -s, +0 with ERANGE one step beyond.
TEST(exp_limits, erfc_exp_zero_above_is_where_e_to_minus_s_rounds_to_zero) {
  const long double s = kestrix::math::detail::erfc_exp_zero_above;
  const long double beyond = nextafterl(s, ld_inf());
  mpfr_t t, a;
  mpfr_init2(t, working_precision);
  mpfr_init2(a, 64);
  mpfr_const_log2(t, MPFR_RNDN);
  mpfr_mul_ui(t, t, 16446, MPFR_RNDN);
  mpfr_set_ld(a, s, MPFR_RNDN);
  EXPECT_LT(mpfr_cmp(a, t), 0);
  mpfr_set_ld(a, beyond, MPFR_RNDN);
  EXPECT_GT(mpfr_cmp(a, t), 0);
  mpfr_clear(t);
  mpfr_clear(a);

  int err;
  long double at = with_errno([&] { return ::expl(-s); }, &err);
  EXPECT_BITS(at, ld_true_min());
  EXPECT_ERRNO(err, errno_unchanged);
  long double past = with_errno([&] { return ::expl(-beyond); }, &err);
  EXPECT_BITS(past, 0.0L);
  EXPECT_ERRNO(err, ERANGE);
}

}  // namespace
}  // namespace kestrix_test
