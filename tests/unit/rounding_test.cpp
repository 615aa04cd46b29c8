// trunc, round, lround, llround and itrunc: returned bits and errno.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/trunc.hpp>

#include <climits>
#include <limits>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

const long double inf = ld_inf();
const long double nan_ = ld_qnan();
const long double big = ld_max();

TEST(trunc, table) {
  const ld_case cases[] = {
      {"-0.5 gives -0", -0.5L, -0.0L, errno_unchanged},
      {"-0 keeps its sign", -0.0L, -0.0L, errno_unchanged},
      {"+0", 0.0L, 0.0L, errno_unchanged},
      {"0.75 gives +0", 0.75L, 0.0L, errno_unchanged},
      {"-1.5", -1.5L, -1.0L, errno_unchanged},
      {"2^63 - 0.5", 0x1p63L - 0.5L, 0x1p63L - 1, errno_unchanged},
      {"largest below 1", 1 - 0x1p-64L, 0.0L, errno_unchanged},
      {"subnormal", ld_true_min(), 0.0L, errno_unchanged},
      {"LDBL_MAX", big, big, errno_unchanged},
      {"+inf gives LDBL_MAX", inf, big, ERANGE},
      {"-inf gives -LDBL_MAX", -inf, -big, ERANGE},
      {"NaN gives -LDBL_MAX", nan_, -big, ERANGE},
      {"signalling NaN gives -LDBL_MAX", ld_snan(), -big, ERANGE},
  };
  expect_cases(kestrix_truncl, cases);
}

TEST(round, table) {
  const ld_case cases[] = {
      {"0.5 away from zero", 0.5L, 1.0L, errno_unchanged},
      {"-0.5 away from zero", -0.5L, -1.0L, errno_unchanged},
      {"2.5", 2.5L, 3.0L, errno_unchanged},
      {"-2.5", -2.5L, -3.0L, errno_unchanged},
      {"1.5", 1.5L, 2.0L, errno_unchanged},
      {"largest below 0.5 gives +0", 0.5L - 0x1p-65L, 0.0L, errno_unchanged},
      {"-0.3 gives +0", -0.3L, 0.0L, errno_unchanged},
      {"-0 gives +0", -0.0L, 0.0L, errno_unchanged},
      {"largest below 1.5 rounds down", 1.5L - 0x1p-63L, 1.0L, errno_unchanged},
      {"2^63 - 0.5 gives 2^63", 0x1p63L - 0.5L, 0x1p63L, errno_unchanged},
      {"2^62 + 0.5 gives 2^62 + 1", 0x1p62L + 0.5L, 0x1p62L + 1, errno_unchanged},
      {"-(2^62 + 0.5)", -(0x1p62L + 0.5L), -(0x1p62L + 1), errno_unchanged},
      {"2^64 integral already", 0x1p64L, 0x1p64L, errno_unchanged},
      {"+inf gives LDBL_MAX", inf, big, ERANGE},
      {"-inf gives -LDBL_MAX", -inf, -big, ERANGE},
      {"NaN gives -LDBL_MAX", nan_, -big, ERANGE},
  };
  expect_cases(kestrix_roundl, cases);
}

struct int_case {
  const char* what;
  long double x;
  long long expected;
  int err;
};

TEST(lround_llround, table) {
  const int_case cases[] = {
      {"2.5", 2.5L, 3, errno_unchanged},
      {"-2.5", -2.5L, -3, errno_unchanged},
      {"-0.3", -0.3L, 0, errno_unchanged},
      {"2^63 - 1 in range", 0x1p63L - 1, LLONG_MAX, errno_unchanged},
      {"-2^63 in range", -0x1p63L, LLONG_MIN, errno_unchanged},
      {"2^63 - 0.5 rounds out of range", 0x1p63L - 0.5L, LLONG_MAX, ERANGE},
      {"-2^63 - 1", -0x1p63L - 1, LLONG_MIN, ERANGE},
      {"2^63", 0x1p63L, LLONG_MAX, ERANGE},
      {"NaN gives the minimum", nan_, LLONG_MIN, ERANGE},
      {"+inf gives the maximum", inf, LLONG_MAX, ERANGE},
      {"-inf gives the minimum", -inf, LLONG_MIN, ERANGE},
  };
  for (const int_case& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    long r = with_errno([&] { return kestrix_lroundl(c.x); }, &err);
    EXPECT_EQ(r, c.expected);
    EXPECT_ERRNO(err, c.err);
    long long rr = with_errno([&] { return kestrix_llroundl(c.x); }, &err);
    EXPECT_EQ(rr, c.expected);
    EXPECT_ERRNO(err, c.err);
  }
}

TEST(itrunc, range_and_reports) {
  kestrix::math::policies::normalised_policy pol;
  struct {
    const char* what;
    long double x;
    int expected;
    int err;
  } cases[] = {
      {"2^31 - 0.5", 0x1p31L - 0.5L, INT_MAX, errno_unchanged},
      {"2^31", 0x1p31L, INT_MAX, ERANGE},
      {"-2^31 - 0.5", -0x1p31L - 0.5L, INT_MIN, errno_unchanged},
      {"-2^31 - 1", -0x1p31L - 1, INT_MIN, ERANGE},
      {"-7.9", -7.9L, -7, errno_unchanged},
      {"NaN", nan_, INT_MIN, ERANGE},
      {"+inf", inf, INT_MAX, ERANGE},
      {"-inf", -inf, INT_MIN, ERANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    int r = with_errno([&] { return kestrix::math::itrunc(c.x, pol); }, &err);
    EXPECT_EQ(r, c.expected);
    EXPECT_ERRNO(err, c.err);
  }
}

}  // namespace
}  // namespace kestrix_test
