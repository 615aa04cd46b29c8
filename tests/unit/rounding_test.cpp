// trunc, round, lround, llround and itrunc: returned bits and errno.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/trunc.hpp>

#include <cerrno>
#include <climits>
#include <limits>
#include <thread>

#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

// An infinity is only ever an input in this file: trunc and round answer it with LDBL_MAX of the
// same sign and ERANGE, so the expected columns use big instead.
const long double inf = ld_inf();
const long double nan_ = ld_qnan();
const long double big = ld_max();

// A truncated negative fraction keeps its sign, so -0.5 expects -0. At 2^63 - 0.5 the 64-bit
// significand is all ones and its lowest bit is worth 0.5, so that is the last binade with a
// fraction to drop.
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

// Unlike trunc, a zero result here is +0 whatever the sign of x. The value just below 0.5 catches
// rounding done as x + 0.5: the sum 1 - 2^-65 is not representable and rounds to 1 under
// round-to-nearest, though the right answer is 0.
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

// One expected value serves both lround and llround, which relies on long being as wide as long
// long.
struct int_case {
  const char* what;
  long double x;
  long long expected;
  int err;
};

// The 64-bit significand holds both 2^63 - 1 and 2^63 - 0.5 exactly. The first is LLONG_MAX
// itself; the second rounds away from zero to 2^63, one too many, and is clamped to the same
// LLONG_MAX. Only errno tells the two apart, so value and errno are checked together.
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

// errno is per thread, while the library takes errno's place relative to the
// thread pointer once per process: reports in another thread, after it was
// taken here, write that thread's errno and leave this one's alone, and a
// call there that reports nothing leaves that thread's errno alone.
TEST(reports, write_the_calling_threads_errno) {
  int err;
  // This call must come before the thread starts, so that errno's place has already been taken
  // from this thread when the other one reports.
  with_errno([] { return kestrix_lroundl(inf); }, &err);
  ASSERT_EQ(err, ERANGE);
  int in_thread[4] = {};
  // Set after the warm-up call and just before the thread, so a report stored in the wrong thread
  // would overwrite it and show up after the join.
  errno = errno_sentinel;
  std::thread t([&] {
    // errno is cleared before every call in the thread; otherwise the ERANGE of the first call
    // would still be there when the second, which reports nothing, is expected to leave 0.
    errno = 0;
    EXPECT_EQ(kestrix_lroundl(0x1p70L), LONG_MAX);
    in_thread[0] = errno;
    errno = 0;
    EXPECT_EQ(kestrix_llroundl(-0.125L), 0);
    in_thread[1] = errno;
    errno = 0;
    EXPECT_EQ(kestrix_llroundl(-inf), LLONG_MIN);
    in_thread[2] = errno;
    errno = 0;
    kestrix_acoshl(0.5L);  // a domain report, through the same store
    in_thread[3] = errno;
  });
  // The join also orders the writes to in_thread before the reads below.
  t.join();
  EXPECT_EQ(errno, errno_sentinel);
  EXPECT_EQ(in_thread[0], ERANGE);
  EXPECT_EQ(in_thread[1], 0);
  EXPECT_EQ(in_thread[2], ERANGE);
  EXPECT_EQ(in_thread[3], EDOM);
}

// The range check applies to the truncated value, not to x: 2^31 - 0.5 truncates to INT_MAX and
// -2^31 - 0.5 to INT_MIN, both without a report, while 2^31 and -2^31 - 1 give the same integers
// with ERANGE.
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

namespace kestrix_test {
namespace {

// lround and llround round on the bits below 2^63; kestrix_roundl takes the
// floating-point path. The two must agree on every pattern: value and errno.
// The reference: round(x), then ERANGE and the clamp when that is not finite
// or outside [-2^63, 2^63 - 1], else the integer.
void expect_integer_rounding_agrees(long double x) {
  int round_err, l_err, ll_err;
  long double r = with_errno([&] { return kestrix_roundl(x); }, &round_err);
  long long want;
  int want_err = errno_unchanged;
  // round answers an infinity or a NaN with a finite value, so its errno has to be tested too. The
  // bounds are uneven because -2^63 fits in a long long and 2^63 does not.
  if (round_err != errno_unchanged || r >= 0x1p63L || r < -0x1p63L) {
    // The clamp looks at x rather than r; a NaN compares false and so takes LLONG_MIN.
    want = (x > 0) ? LLONG_MAX : LLONG_MIN;
    want_err = ERANGE;
  } else {
    // The cast is defined only because the branch above has taken every r outside the range of
    // long long.
    want = static_cast<long long>(r);
  }
  long l = with_errno([&] { return kestrix_lroundl(x); }, &l_err);
  long long ll = with_errno([&] { return kestrix_llroundl(x); }, &ll_err);
  // A failed ASSERT returns from this helper alone, so the callers' loops go on to the next
  // pattern.
  ASSERT_EQ(l, want) << describe(x);
  ASSERT_EQ(ll, want) << describe(x);
  ASSERT_EQ(l_err, want_err) << describe(x);
  ASSERT_EQ(ll_err, want_err) << describe(x);
}

TEST(lround_llround, agree_with_round_on_every_binade_and_encoding) {
  sample_stream g(0x6c726f756e64ULL);
  // Every exponent field from the subnormals to 2^65, significands random,
  // halfway-heavy (low bits cleared) and all ones, both signs.
  for (unsigned field = 0; field <= 16383 + 65; field = (field < 16370) ? field + 97 : field + 1) {
    for (int i = 0; i < 3000; ++i) {
      std::uint64_t m = g.next();
      // Clears the low 0 to 63 bits; a draw of 4 clears four. Long runs of zeros make exact halves
      // common, which plain random bits would hardly ever hit.
      if (i % 3 == 1) m &= ~((std::uint64_t(1) << (g.next() % 64)) - 1);
      // Applied after the clearing, so it wins where both conditions hold, as at i = 16.
      if (i % 7 == 2) m = ~std::uint64_t(0);
      // A nonzero exponent field needs the explicit integer bit 63 to be a valid x87 number. With
      // field 0 the bit stays as drawn, which gives subnormals and pseudo-denormals alike.
      if (field != 0) m |= std::uint64_t(1) << 63;
      std::uint16_t se = static_cast<std::uint16_t>(field | ((i & 1) ? 0x8000 : 0));
      expect_integer_rounding_agrees(from_bits(se, m));
    }
  }
  // Specials and the encodings the x87 unit rejects.
  const x87_bits odd[] = {{0x7fff, 0x8000000000000000ULL}, {0xffff, 0x8000000000000000ULL},
                          {0x7fff, 0xc000000000000000ULL}, {0x7fff, 0x8000000000000001ULL},
                          {0x3fff, 0x4000000000000000ULL}, {0x7fff, 0},
                          {0x0000, 0x8000000000000001ULL}, {0x403e, 0x8000000000000000ULL},
                          {0xc03e, 0x8000000000000000ULL}, {0xc03e, 0x8000000000000001ULL},
                          {0x403d, 0xffffffffffffffffULL}, {0xc03d, 0xffffffffffffffffULL}};
  // The last five patterns sit on the edges of the range: 2^63 is out, -2^63 is in, -2^63 - 1 is
  // out, 2^63 - 0.5 rounds out, and -2^63 + 0.5 rounds to -2^63 and stays in.
  for (const x87_bits& b : odd) expect_integer_rounding_agrees(from_bits(b.se, b.m));
  // Bit 63 is not forced here, so nonzero exponent fields also come with it clear, a combination
  // the sweep above leaves out.
  for (int i = 0; i < 200000; ++i) expect_integer_rounding_agrees(from_bits(static_cast<std::uint16_t>(g.next()), g.next()));
}

}  // namespace
}  // namespace kestrix_test
