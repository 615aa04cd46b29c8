// log1p and expm1: returned bits and errno, special values, the overflow
// limit of expm1 and the platform calls that must not write errno.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/expm1.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <math.h>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

const long double inf = ld_inf();
const long double nan_ = ld_qnan();

// The largest argument whose e^x - 1 is finite, and the next one up.
const long double expm1_top = 0xb.17217f7d1cf79abp+10L;
const long double expm1_first_overflow = 0xb.17217f7d1cf79acp+10L;

TEST(log1p, reports) {
  const ld_case cases[] = {
      {"-1 is a pole: -inf", -1.0L, -inf, ERANGE},
      {"just below -1", nextafterl(-1.0L, -2.0L), nan_, EDOM},
      {"-2", -2.0L, nan_, EDOM},
      {"-inf", -inf, nan_, EDOM},
      {"-LDBL_MAX", -ld_max(), nan_, EDOM},
      {"NaN passes", nan_, nan_, errno_unchanged},
      {"+inf passes", inf, inf, errno_unchanged},
      {"+0", 0.0L, 0.0L, errno_unchanged},
      {"-0", -0.0L, -0.0L, errno_unchanged},
  };
  expect_cases(kestrix_log1pl, cases);
  // The domain report's NaN has its sign clear although x was negative.
  EXPECT_BITS(kestrix_log1pl(-2.0L), nan_);
}

// Every accepted argument is log1pl's own result, and log1pl writes no errno
// for tiny or subnormal arguments (it returns x itself there).
TEST(log1p, passes_log1pl_through_without_a_report) {
  const long double xs[] = {ld_true_min(),     -ld_true_min(), ld_min() / 3, -ld_min() / 3, ld_min(), 1e-4000L,
                            -1e-300L,          0x1p-65L,       0.25L,        -0.75L,       nextafterl(-1.0L, 0),
                            3.0L,              1e4000L,        ld_max()};
  for (long double x : xs) {
    SCOPED_TRACE(describe(x));
    int err;
    long double r = with_errno([&] { return kestrix_log1pl(x); }, &err);
    EXPECT_BITS(r, ::log1pl(x));
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

TEST(expm1, special_values_and_reports) {
  const ld_case cases[] = {
      {"+0", 0.0L, 0.0L, errno_unchanged},
      {"-0 keeps its sign", -0.0L, -0.0L, errno_unchanged},
      {"below 2^-63: x itself", 0x1.fffffffep-64L, 0x1.fffffffep-64L, errno_unchanged},
      {"negative below 2^-63: x itself", -0x1p-100L, -0x1p-100L, errno_unchanged},
      {"LDBL_MIN: normal, no report", ld_min(), ld_min(), errno_unchanged},
      {"subnormal: x with a denormal report", ld_true_min(), ld_true_min(), ERANGE},
      {"negative subnormal", -ld_min() / 2, -ld_min() / 2, ERANGE},
      {"-11356: exactly -1", -11356.0L, -1.0L, errno_unchanged},
      {"-inf: exactly -1", -inf, -1.0L, errno_unchanged},
      {"-LDBL_MAX: exactly -1", -ld_max(), -1.0L, errno_unchanged},
      // e^x is subnormal here: expl writes no errno and the result rounds to -1.
      {"-11355.9 through expl", -11355.9L, -1.0L, errno_unchanged},
      {"-30 through expl", -30.0L, -1.0L + expl(-30.0L), errno_unchanged},
      {"first overflow", expm1_first_overflow, inf, ERANGE},
      {"LDBL_MAX overflows", ld_max(), inf, ERANGE},
      {"+inf overflows", inf, inf, ERANGE},
      {"NaN", nan_, nan_, errno_unchanged},
      {"signalling NaN", ld_snan(), nan_, errno_unchanged},
  };
  expect_cases(kestrix_expm1l, cases);
}

// Between -11356 and -11355 e^x is subnormal; expl writes no errno there and
// the result is -1 without a report.
TEST(expm1, subnormal_exponential_leaves_errno_alone) {
  for (int i = 1; i <= 2000; ++i) {
    long double x = -11356.0L + i * (1.5L / 2000);
    int err;
    long double r = with_errno([&] { return kestrix_expm1l(x); }, &err);
    EXPECT_BITS(r, -1.0L) << describe(x);
    ASSERT_STREQ(errno_name(err), "unchanged") << describe(x);
  }
}

// e^x - 1 is finite from 11356 up to expm1_top: finite results, no report.
TEST(expm1, finite_up_to_the_true_overflow_limit) {
  const long double xs[] = {nextafterl(11356.0L, 0), 11356.0L, 11356.25L, 11356.5L, nextafterl(expm1_top, 0),
                            expm1_top};
  long double previous = 0;
  for (long double x : xs) {
    SCOPED_TRACE(describe(x));
    int err;
    long double r = with_errno([&] { return kestrix_expm1l(x); }, &err);
    EXPECT_TRUE(r > 0x1p16383L && r <= ld_max()) << describe(r);
    EXPECT_GE(r, previous);
    EXPECT_ERRNO(err, errno_unchanged);
    previous = r;
  }
}

// The internal instantiations on the normalised policy, used by other
// families, give the exported bits.
TEST(exp_log, normalised_policy_instantiations_match_exported) {
  using kestrix::math::policies::normalised_policy;
  const long double xs[] = {-0.75L, -0.5L, -1e-5L, 0x1p-70L, 0.3L, 0.5L, 0.51L, 7.0L, 11356.2L, -2.0L, -1.0L};
  for (long double x : xs) {
    SCOPED_TRACE(describe(x));
    EXPECT_BITS(kestrix::math::expm1(x, normalised_policy()), kestrix_expm1l(x));
    long double a = kestrix::math::log1p(x, normalised_policy());
    long double b = kestrix_log1pl(x);
    if (is_nan(b)) EXPECT_TRUE(is_nan(a));
    else EXPECT_BITS(a, b);
  }
}

}  // namespace
}  // namespace kestrix_test
