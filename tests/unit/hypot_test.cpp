// hypot: argument order and signs, the exit for a negligible partner, the
// infinite-argument and overflow reports, NaNs, subnormal results.
#include <kestrix/math.h>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

struct hypot_case {
  const char* what;
  long double x, y, expected;
  int err;
};

TEST(hypot, table) {
  const long double inf = ld_inf(), nan_ = ld_qnan(), big = ld_max(), tiny = ld_true_min();
  const hypot_case cases[] = {
      {"3-4-5", -3.0L, 4.0L, 5.0L, errno_unchanged},
      {"+0, -0", 0.0L, -0.0L, 0.0L, errno_unchanged},
      {"-0, -0", -0.0L, -0.0L, 0.0L, errno_unchanged},
      {"partner 2^-63 returns x", 1.0L, 0x1p-63L, 1.0L, errno_unchanged},
      {"partner 2^-62 takes the root and returns 1", 1.0L, 0x1p-62L, 1.0L, errno_unchanged},
      {"x, -0", -7.25L, -0.0L, 7.25L, errno_unchanged},
      {"LDBL_MAX, 0", -big, 0.0L, big, errno_unchanged},
      {"LDBL_MAX, 1", big, 1.0L, big, errno_unchanged},
      {"both LDBL_MAX overflow", big, big, inf, ERANGE},
      {"LDBL_MAX, -LDBL_MAX overflow", big, -big, inf, ERANGE},
      {"+inf beside NaN", inf, nan_, inf, ERANGE},
      {"NaN beside -inf", nan_, -inf, inf, ERANGE},
      {"-inf, 1", -inf, 1.0L, inf, ERANGE},
      {"subnormal 3-4-5", 3 * tiny, -4 * tiny, 5 * tiny, errno_unchanged},
      {"smallest subnormal, 0", tiny, 0.0L, tiny, errno_unchanged},
  };
  for (const hypot_case& c : cases) {
    for (int swap = 0; swap < 2; ++swap) {
      SCOPED_TRACE(std::string(c.what) + (swap ? " (swapped)" : ""));
      int err;
      long double r = with_errno([&] { return swap ? kestrix_hypotl(c.y, c.x) : kestrix_hypotl(c.x, c.y); }, &err);
      EXPECT_BITS(r, c.expected);
      EXPECT_ERRNO(err, c.err);
    }
  }
}

// Just below the overflow threshold the result is finite and unreported; the
// overflow report starts where the true result exceeds LDBL_MAX.
TEST(hypot, near_overflow_is_finite_without_report) {
  const long double a = ld_max() * 0.7071067811865475L;  // a * sqrt(2) just below LDBL_MAX
  int err;
  long double r = with_errno([&] { return kestrix_hypotl(a, a); }, &err);
  EXPECT_TRUE(r <= ld_max() && r > 0.99999999L * ld_max()) << describe(r);
  EXPECT_ERRNO(err, errno_unchanged);
  r = with_errno([&] { return kestrix_hypotl(ld_max(), 0x1p16360L); }, &err);  // true result LDBL_MAX (1 + 2^-49)
  EXPECT_BITS(r, ld_inf());
  EXPECT_ERRNO(err, ERANGE);
}

TEST(hypot, nan_with_finite_partner_is_nan_without_report) {
  for (long double other : {1.0L, 0.0L, ld_max()}) {
    for (long double n : {ld_qnan(), ld_snan()}) {
      int err;
      EXPECT_TRUE(is_nan(with_errno([&] { return kestrix_hypotl(n, other); }, &err)));
      EXPECT_ERRNO(err, errno_unchanged);
      EXPECT_TRUE(is_nan(with_errno([&] { return kestrix_hypotl(other, n); }, &err)));
      EXPECT_ERRNO(err, errno_unchanged);
    }
  }
}

}  // namespace
}  // namespace kestrix_test
