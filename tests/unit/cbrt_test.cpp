// cbrt: special values, errno, exactness where the Part's results are fixed,
// and the subnormal range, which must match the accuracy of normal arguments.
#include <kestrix/math.h>

#include <cmath>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

TEST(cbrt, special_values_and_fixed_results) {
  const ld_case cases[] = {
      {"+0", 0.0L, 0.0L, errno_unchanged},
      {"-0 keeps its sign", -0.0L, -0.0L, errno_unchanged},
      {"+inf", ld_inf(), ld_inf(), errno_unchanged},
      {"-inf", -ld_inf(), -ld_inf(), errno_unchanged},
      {"27 is exactly 3", 27.0L, 3.0L, errno_unchanged},
      {"-27 is exactly -3", -27.0L, -3.0L, errno_unchanged},
      // The second Halley step already meets the 2^-23 tolerance.
      {"1 gives the largest value below 1", 1.0L, 1 - 0x1p-64L, errno_unchanged},
  };
  expect_cases(kestrix_cbrtl, cases);
}

TEST(cbrt, nan_is_a_domain_error) {
  for (long double x : {ld_qnan(), -ld_qnan(), ld_snan()}) {
    int err;
    long double r = with_errno([&] { return kestrix_cbrtl(x); }, &err);
    EXPECT_BITS(r, ld_qnan()) << describe(x);
    EXPECT_ERRNO(err, EDOM);
  }
}

// Distance in ulps of the exact value x (normal).
double ulps_from(long double r, long double x) {
  return static_cast<double>(std::fabs(r - x) / std::ldexp(1.0L, std::ilogb(x) - 63));
}

// Exact cubes r^3 of small integers times powers of two, so the true root is
// known: both iteration forms (frexp exponent up to 16380, from 16381), the
// power-of-two scaling through the shift (|q| = 63) and through ldexp
// (|q| = 64), every remainder, and subnormal cubes, where the cube in the
// iteration would be coarse without the scaling into the normal range.
TEST(cbrt, exact_cubes_within_a_few_ulps_and_odd) {
  struct cube {
    const char* what;
    long double root;
  };
  const cube cubes[] = {
      {"e = 16379, product form", 3 * 0x1p5458L},
      {"e = 16380, product form", 0x1p5459L * 1.25L},
      {"e = 16382, difference form", 3 * 0x1p5459L},
      {"e = 16384, difference form", 0x1p5461L},
      {"e = 190, q = 63 by shift", 0x1p63L},
      {"e = 193, q = 64 by ldexp", 0x1p64L},
      {"e = -188, q = -62", 0x1p-63L},
      {"e = -191, q = -63 by shift", 0x1p-64L * 1.5L},
      {"e = -194, q = -64 by ldexp", 0x1p-65L},
      {"e = -1, remainder -1", 0.75L},
      {"e = -2, remainder -2", 0.6L},
      {"e = 1, remainder 1", 1.1L},
      {"e = 2, remainder 2", 1.5L},
      {"5 * 2^-5481: cube 125 * 2^-16443, subnormal", 5 * 0x1p-5481L},
      {"3 * 2^-5481: cube 108 smallest subnormals", 3 * 0x1p-5481L},
      {"2^-5481: cube 4 smallest subnormals", 0x1p-5481L},
      {"2^-5461: cube 2^-16383, the largest subnormal binade", 0x1p-5461L},
  };
  for (const cube& c : cubes) {
    SCOPED_TRACE(c.what);
    long double z = c.root * c.root * c.root;
    ASSERT_EQ(z / c.root / c.root, c.root) << "not an exact cube";
    int err;
    long double r = with_errno([&] { return kestrix_cbrtl(z); }, &err);
    EXPECT_LE(ulps_from(r, c.root), 3.5) << describe(r);
    EXPECT_ERRNO(err, errno_unchanged);
    EXPECT_BITS(kestrix_cbrtl(-z), -r);
  }
}

TEST(cbrt, extremes_are_finite_without_a_report) {
  for (long double x : {ld_max(), ld_true_min(), ld_min(), ld_min() - ld_true_min()}) {
    int err;
    long double r = with_errno([&] { return kestrix_cbrtl(x); }, &err);
    EXPECT_TRUE(std::isfinite(r) && r > 0) << describe(x);
    EXPECT_LE(std::fabs(r * r * r / x - 1), 1e-18L) << describe(x);
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

}  // namespace
}  // namespace kestrix_test
