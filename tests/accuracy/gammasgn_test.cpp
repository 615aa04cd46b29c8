// The sign of Gamma, kestrix_gammasgnl (C) and kestrix::gammasgn (C++),
// against the sign MPFR's lgamma reports for the same argument (exact at any
// magnitude, where Gamma itself under- or overflows any format), and against
// the sign of the library's own tgamma where that is a nonzero finite value.
// Poles, zeros, infinities, NaNs and the encodings the x87 unit rejects are
// cases of their own: neither oracle defines a sign there.
#include <gtest/gtest.h>
#include <kestrix/math.hpp>
#include <mpfr.h>

#include <cmath>
#include <vector>

#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

// +1 or -1 as MPFR's lgamma gives the sign of Gamma(x); x is neither zero
// nor a negative integer.
long double mpfr_sign_of_gamma(long double x) {
  mpfr_t in, out;
  mpfr_init2(in, 64);
  mpfr_init2(out, 64);
  mpfr_set_ld(in, x, MPFR_RNDN);
  int sign = 0;
  mpfr_lgamma(out, &sign, in, MPFR_RNDN);
  mpfr_clear(in);
  mpfr_clear(out);
  return sign < 0 ? -1.0L : 1.0L;
}

bool is_pole(long double x) { return x <= 0 && x == std::floor(x); }

// Both faces give the same bits and leave errno alone.
long double sign_of(long double x) {
  int c_err, cxx_err;
  const long double c = with_errno([&] { return kestrix_gammasgnl(x); }, &c_err);
  const long double cxx = with_errno([&] { return kestrix::gammasgn(x); }, &cxx_err);
  EXPECT_BITS(cxx, c) << describe(x);
  EXPECT_ERRNO(c_err, errno_unchanged) << describe(x);
  EXPECT_ERRNO(cxx_err, errno_unchanged) << describe(x);
  return c;
}

void expect_mpfr_sign(long double x) {
  if (is_pole(x)) return;
  const long double s = sign_of(x);
  EXPECT_BITS(s, mpfr_sign_of_gamma(x)) << "x = " << describe(x);
}

TEST(gammasgn, against_mpfr_over_the_whole_axis) {
  sample_stream rng(0x9a33a59);
  // Every binade of both signs, the subnormals included, up to 2^64.
  for (int i = 0; i < 20000; ++i) {
    expect_mpfr_sign(rng.log_uniform(0x1p-16445L, 0x1p64L));
    expect_mpfr_sign(rng.log_uniform(-0x1p64L, -0x1p-16445L));
  }
  // The negative axis where the count of poles changes most often, and
  // where tgamma underflows (below about -1762).
  for (int i = 0; i < 20000; ++i) expect_mpfr_sign(rng.uniform(-3000.0L, 0.0L));
}

TEST(gammasgn, next_to_the_poles) {
  // Each side of the poles -1 ... -300, one ulp and half a unit away, and
  // the last binades where a non-integer exists: from 2^62 the only
  // fractions are halves, from 2^63 there are none.
  std::vector<long double> xs;
  for (int n = 1; n <= 300; ++n) {
    const long double p = -n;
    xs.insert(xs.end(), {std::nextafter(p, 0.0L), std::nextafter(p, -1e9L), p + 0.5L, p - 0.5L});
  }
  for (long double big : {0x1p61L, 0x1p62L}) {
    for (long double k : {0.0L, 1.0L, 2.0L, 3.0L, 1e6L, big - 1}) {
      const long double p = -(big + k);  // an integer
      xs.insert(xs.end(), {std::nextafter(p, 0.0L), std::nextafter(p, -0x1p70L)});
    }
  }
  for (long double x : xs) {
    ASSERT_FALSE(is_pole(x)) << describe(x);
    expect_mpfr_sign(x);
  }
  // In [2^62, 2^63) the halves alternate: -(2^62 + 0.5) has 2^62 + 1 poles
  // between it and 0, -(2^62 + 1.5) one more.
  EXPECT_BITS(sign_of(-(0x1p62L + 0.5L)), -1.0L);
  EXPECT_BITS(sign_of(-(0x1p62L + 1.5L)), 1.0L);
  EXPECT_BITS(sign_of(-(0x1p63L - 0.5L)), 1.0L);
}

TEST(gammasgn, against_the_sign_of_tgamma) {
  // Wherever the library's tgamma is nonzero and finite, its sign is the
  // sign of Gamma (checked against MPFR by the accuracy tests).
  sample_stream rng(0x7a33a);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const long double x = i % 2 ? rng.uniform(-1800.0L, 1800.0L) : rng.log_uniform(-0x1p4L, -0x1p-70L);
    if (is_pole(x)) continue;
    const long double g = kestrix_tgammal(x);
    if (g == 0 || !std::isfinite(g)) continue;
    ++compared;
    EXPECT_BITS(sign_of(x), std::signbit(g) ? -1.0L : 1.0L) << "x = " << describe(x) << ", tgamma " << describe(g);
  }
  EXPECT_GT(compared, 15000);
}

TEST(gammasgn, where_gamma_has_no_sign_or_a_one_sided_one) {
  const long double nan = ld_qnan(), inf = ld_inf();
  struct {
    const char* what;
    long double x, sign;
  } cases[] = {
      {"+0: the limit from above, +inf", 0.0L, 1.0L},
      {"-0: the limit from below, -inf", -0.0L, -1.0L},
      {"+inf", inf, 1.0L},
      {"LDBL_MAX", ld_max(), 1.0L},
      {"2^62", 0x1p62L, 1.0L},
      {"2^63 - 1, the largest odd integer below 2^63", 0x1p63L - 1, 1.0L},
      {"2^64", 0x1p64L, 1.0L},
      {"LDBL_TRUE_MIN", ld_true_min(), 1.0L},
      {"-LDBL_TRUE_MIN", -ld_true_min(), -1.0L},
      {"the largest negative subnormal", from_bits(0x8000, 0x7fffffffffffffffULL), -1.0L},
      {"a negative pseudo-denormal, -LDBL_MIN", from_bits(0x8000, 0x8000000000000000ULL), -1.0L},
      {"-1: a pole", -1.0L, nan},
      {"-2: a pole", -2.0L, nan},
      {"-(2^62 + 1): a pole", -(0x1p62L + 1), nan},
      {"-(2^63 + 2): an integer, as is every |x| from 2^63", -(0x1p63L + 2), nan},
      {"-LDBL_MAX: an integer", -ld_max(), nan},
      {"-inf", -inf, nan},
      {"quiet NaN", nan, nan},
      {"negative quiet NaN", from_bits(0xffff, 0xc000000000000000ULL), nan},
      {"signalling NaN", ld_snan(), nan},
      {"unnormal, rejected by the x87 unit", from_bits(0x3fff, 0x4000000000000000ULL), nan},
      {"negative pseudo-infinity", from_bits(0xffff, 0), nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const long double s = sign_of(c.x);
    if (is_nan(c.sign)) EXPECT_TRUE(is_nan(s)) << describe(s);
    else EXPECT_BITS(s, c.sign);
  }
}

}  // namespace
}  // namespace kestrix_test
