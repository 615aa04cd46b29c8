// tgamma and lgamma: exact results, poles, overflow and underflow reports,
// signs, the parity helper at every magnitude, and errno left alone on every
// path that reports nothing. Accuracy against MPFR is in tests/accuracy.
#include <gtest/gtest.h>
#include <kestrix/math.h>
#include <kestrix/math/special_functions/gamma/factorials.hpp>
#include <kestrix/math/special_functions/gamma/gamma.hpp>
#include <kestrix/math/special_functions/gamma/lgamma.hpp>
#include <math.h>

#include <cstdint>

#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

using kestrix::math::policies::normalised_policy;

// 1755.548342904462917..., the largest x with Gamma(x) <= LDBL_MAX.
const long double gamma_overflow_last = 0xd.b718c066b352e21p+7L;

// lgamma with the sign of Gamma, as internal callers see it.
long double lgamma_signed(long double x, int* sign) {
  return kestrix::math::lgamma(x, sign, normalised_policy());
}

struct reported_case {
  const char* what;
  long double x;
  long double expected;  // compared bit for bit, or "a NaN"
  int err;
};

void expect_case(long double (*f)(long double), const reported_case& c) {
  int err = 0;
  long double r = with_errno([&] { return f(c.x); }, &err);
  if (is_nan(c.expected)) {
    EXPECT_BITS(r, ld_qnan()) << c.what;
  } else {
    EXPECT_BITS(r, c.expected) << c.what;
  }
  EXPECT_ERRNO(err, c.err) << c.what;
}

TEST(tgamma, integers_up_to_26_are_exact_factorials) {
  long double f = 1;  // (n - 1)!, exact: every product below 26! fits 64 bits
  for (int n = 1; n <= 26; ++n) {
    if (n > 1) f *= n - 1;
    int err = 0;
    long double r = with_errno([&] { return kestrix_tgammal(n); }, &err);
    EXPECT_BITS(r, f) << "n = " << n;
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

TEST(tgamma, integers_below_170_read_the_table) {
  for (unsigned n = 27; n < 170; ++n)
    EXPECT_BITS(kestrix_tgammal(n), kestrix::math::unchecked_factorial<long double>(n - 1)) << "n = " << n;
}

TEST(tgamma, reports_with_their_values) {
  const reported_case cases[] = {
      {"+0 is a pole", 0.0L, ld_qnan(), EDOM},
      {"-0 is a pole", -0.0L, ld_qnan(), EDOM},
      {"-1", -1.0L, ld_qnan(), EDOM},
      {"-20, the first reflected integer", -20.0L, ld_qnan(), EDOM},
      {"-2^63", -0x1p63L, ld_qnan(), EDOM},
      {"-LDBL_MAX", -ld_max(), ld_qnan(), EDOM},
      {"-inf", -ld_inf(), ld_qnan(), EDOM},
      {"+inf", ld_inf(), ld_inf(), ERANGE},
      {"first overflow above 1755.548", nextafterl(gamma_overflow_last, 2000), ld_inf(), ERANGE},
      {"1800, split power too large", 1800.0L, ld_inf(), ERANGE},
      {"1e4000, reported before any power", 1e4000L, ld_inf(), ERANGE},
      {"LDBL_TRUE_MIN: 1/z overflows", ld_true_min(), ld_inf(), ERANGE},
      {"2^-16385", 0x1p-16385L, ld_inf(), ERANGE},
      {"-LDBL_TRUE_MIN: first division overflows", -ld_true_min(), -ld_inf(), ERANGE},
      {"-(2^11 + 0.5): Gamma(-z) overflows", -2048.5L, 0.0L, ERANGE},
      {"-1766.5: Gamma about 2^-16511 rounds to zero", -1766.5L, 0.0L, ERANGE},
      {"-(1.5 * 2^60 + 0.5)", -0x1.8p+60L - 0.5L, 0.0L, ERANGE},
      {"a quiet NaN", ld_qnan(), ld_qnan(), errno_unchanged},
  };
  for (const reported_case& c : cases) expect_case(kestrix_tgammal, c);
}

TEST(tgamma, finite_up_to_the_overflow_point_without_a_report) {
  for (long double x : {gamma_overflow_last, nextafterl(gamma_overflow_last, 0), 1755.5L, 1700.25L}) {
    int err = 0;
    long double r = with_errno([&] { return kestrix_tgammal(x); }, &err);
    EXPECT_TRUE(r > 0x1p15000L && r <= ld_max()) << describe(x) << " gave " << describe(r);
    EXPECT_ERRNO(err, errno_unchanged) << describe(x);
  }
}

// Below -1754.55 the reflection's product Gamma(-x) x sin(pi x) overflows,
// yet Gamma(x) is representable: a subnormal with ERANGE, a normal value
// next to the poles -1756 ... -1759 without a report. The sign is (-1)^k, k
// the number of poles between x and 0. Accuracy: tgamma_reflection_band_test.
TEST(tgamma, reflection_band_keeps_value_sign_and_report) {
  const struct {
    long double x;
    bool subnormal, negative;
    int err;
  } cases[] = {
      {-0xd.b50cccccccccccdp+7L, true, true, ERANGE},    // -1754.525, the product still finite
      {-0xd.b51999c5a713abbp+7L, true, true, ERANGE},    // -1754.550001..., the first product that overflows
      {-1755.5L, true, false, ERANGE},                   // Gamma(-x) finite, the product not
      {-0xd.b7fffffffffffffp+7L, false, false, errno_unchanged},  // an ulp above -1756: about 2^-16346.6
      {-0xd.b80000000000001p+7L, false, true, errno_unchanged},   // an ulp below -1756
      {-1757.5L, true, false, ERANGE},                   // Gamma(-x) itself overflows
  };
  for (const auto& c : cases) {
    int err = 0;
    long double r = with_errno([&] { return kestrix_tgammal(c.x); }, &err);
    EXPECT_EQ(fpclassify(r), c.subnormal ? FP_SUBNORMAL : FP_NORMAL) << describe(c.x) << " gave " << describe(r);
    EXPECT_EQ(signbit(r) != 0, c.negative) << describe(c.x);
    EXPECT_ERRNO(err, c.err) << describe(c.x);
  }
}

TEST(tgamma, signalling_nan_gives_a_nan_without_a_report) {
  for (long double (*f)(long double) : {kestrix_tgammal, kestrix_lgammal}) {
    int err = 0;
    long double r = with_errno([&] { return f(ld_snan()); }, &err);
    EXPECT_TRUE(is_nan(r));
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

// Gamma(-k + 1/2) has the sign (-1)^k, on the recurrence side (k < 20) and the
// reflection side alike.
TEST(tgamma, sign_alternates_below_zero) {
  for (int k = 1; k <= 60; ++k) {
    long double r = kestrix_tgammal(0.5L - k);
    EXPECT_EQ(r < 0, k % 2 == 1) << "k = " << k << ": " << describe(r);
    EXPECT_TRUE(r != 0 && !is_nan(r)) << "k = " << k;
  }
}

TEST(gamma_helpers, is_odd_is_exact_at_every_magnitude) {
  struct {
    long double v;
    bool odd;
  } cases[] = {
      {0, false}, {1, true}, {-1, true}, {2, false}, {-3, true}, {0x1p31L - 1, true},
      {0x1p31L, false}, {-0x1p31L, false}, {0x1p31L + 1, true}, {0x1p40L + 1, true}, {-(0x1p40L + 1), true},
      {0x1p40L + 2, false}, {0x1p62L + 1, true}, {0x1p62L, false}, {0x1p63L, false}, {0x1p63L + 1, true},
      {0x1p64L, false}, {0x1p64L + 2, false}, {1e4000L, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kestrix::math::detail::is_odd(c.v), c.odd) << describe(c.v);
}

TEST(gamma_helpers, sinpx_is_even_and_exact_where_it_must_be) {
  using kestrix::math::detail::sinpx;
  EXPECT_BITS(sinpx(0.5L), 0.5L);
  EXPECT_BITS(sinpx(1.5L), -1.5L);
  EXPECT_BITS(sinpx(-1.5L), -1.5L);
  for (long double z : {1.0L, 2.0L, 7.0L, 0x1p40L + 1, 0x1p63L}) EXPECT_EQ(sinpx(z), 0) << describe(z);
  for (long double z : {0.25L, 2.25L, 3.75L, 19.5L, 1e6L + 0.125L, 0x1p62L + 1.5L, 0x1p62L + 0.5L}) {
    EXPECT_BITS(sinpx(-z), sinpx(z)) << describe(z);
    // The sign is that of sin(pi z): negative right after an odd integer.
    long double fl = floorl(z);
    bool after_odd = kestrix::math::detail::is_odd(fl);
    EXPECT_EQ(sinpx(z) < 0, after_odd) << describe(z);
  }
}

TEST(lgamma, zeros_and_exact_paths) {
  EXPECT_BITS(kestrix_lgammal(1.0L), 0.0L);
  EXPECT_BITS(kestrix_lgammal(2.0L), 0.0L);
  // One reduction step from 3 to 2 adds log 2 to an exact zero.
  EXPECT_BITS(kestrix_lgammal(3.0L), logl(2.0L));
  // From 15 the logarithm of Gamma, here of the exact table entry 14!, by
  // the platform's logl at run time (volatile: no compile-time folding).
  volatile long double f14 = 87178291200.0L;
  EXPECT_BITS(kestrix_lgammal(15.0L), logl(f14));
}

// From 2^66 up, where an ulp of z is 8 or more, z + g rounds and taking 0.5
// from it rounds again: zgh = (z + g) - 0.5 is then an ulp away from
// z + (g - 0.5) for about one z in forty, and at these the result moves with
// it. The bits are those of the MPFR step-by-step model of the method.
TEST(lgamma, lanczos_shift_rounds_twice_from_2_66) {
  const struct {
    long double z, expected;
  } cases[] = {
      {0xb.6646466ef0d7ba7p+63L, 0x8.088e3b7d901d22cp+69L},
      {0xc.d769cdda26efaf9p+63L, 0x9.12cfd35afaa7fe0p+69L},
      {0x8.dd281291e684c8cp+63L, 0xc.6c620e1396956d3p+68L},
  };
  for (const auto& c : cases) EXPECT_BITS(kestrix_lgammal(c.z), c.expected) << describe(c.z);
}

TEST(tgamma, tiny_arguments_take_the_two_term_expansion) {
  for (long double z : {1e-12L, 3e-10L, 0x1p-16383L}) {
    long double inv = 1 / z;
    EXPECT_BITS(kestrix_tgammal(z), inv - kestrix::math::constants::euler<long double>()) << describe(z);
  }
}

TEST(lgamma, reports_with_their_values) {
  const reported_case cases[] = {
      {"+0", 0.0L, ld_qnan(), EDOM},
      {"-0", -0.0L, ld_qnan(), EDOM},
      {"-1", -1.0L, ld_qnan(), EDOM},
      {"-2^62", -0x1p62L, ld_qnan(), EDOM},
      {"-LDBL_MAX", -ld_max(), ld_qnan(), EDOM},
      {"-inf", -ld_inf(), ld_qnan(), EDOM},
      {"+inf", ld_inf(), ld_inf(), ERANGE},
      {"1e4929: the product overflows", 1e4929L, ld_inf(), ERANGE},
      {"LDBL_MAX", ld_max(), ld_inf(), ERANGE},
      {"a quiet NaN", ld_qnan(), ld_qnan(), errno_unchanged},
  };
  for (const reported_case& c : cases) expect_case(kestrix_lgammal, c);
}

TEST(lgamma, tiny_and_huge_arguments_are_finite_without_a_report) {
  struct {
    long double x;
    long double expected;  // exact where the path is a single logarithm
  } cases[] = {
      {ld_true_min(), -logl(ld_true_min())},
      {-ld_true_min(), -logl(ld_true_min())},
      {0x1p-16384L, 0},  // 1/z overflows here, as below it
      {1e-20L, 0},
      {-1e-20L, 0},
      {1e4928L, 0},
  };
  for (const auto& c : cases) {
    int err = 0;
    long double r = with_errno([&] { return kestrix_lgammal(c.x); }, &err);
    EXPECT_TRUE(r > 40 && r < ld_inf()) << describe(c.x) << " gave " << describe(r);
    if (c.expected != 0) EXPECT_BITS(r, c.expected) << describe(c.x);
    EXPECT_ERRNO(err, errno_unchanged) << describe(c.x);
  }
  // The expansion is even in z for the magnitude: log|1/z - euler| and
  // log|-1/z - euler| differ only through euler, far below an ulp at 1e-20.
  EXPECT_BITS(kestrix_lgammal(-1e-20L), kestrix_lgammal(1e-20L));
}

TEST(lgamma, sign_of_gamma_for_internal_callers) {
  struct {
    long double x;
    int sign;
  } cases[] = {
      {0.5L, 1}, {1e-300L, 1}, {3.5L, 1}, {150.25L, 1}, {1e4000L, 1}, {ld_true_min(), 1},
      {-ld_true_min(), -1}, {-1e-20L, -1},
      {-3e-10L, -1},  // expansion region
      {-4e-10L, -1},  // reflection region, (-1, 0)
      {-0.5L, -1}, {-1.5L, 1}, {-2.5L, -1}, {-3.25L, 1}, {-20.5L, -1}, {-21.5L, 1},
      {-(0x1p31L + 0.5L), -1},  // (-2^31 - 1, -2^31): k = 2^31 + 1
      {-(0x1p31L - 0.5L), 1},   // k = 2^31
      {-(0x1p40L + 1.5L), 1},   // k = 2^40 + 2
      {-(0x1p40L + 0.5L), -1},  // k = 2^40 + 1
      {-(0x1p62L + 1.5L), 1},   // k = 2^62 + 2
      {-(0x1p62L + 0.5L), -1},  // k = 2^62 + 1
      {ld_qnan(), 1},
  };
  for (const auto& c : cases) {
    int sign = 7;
    lgamma_signed(c.x, &sign);
    EXPECT_EQ(sign, c.sign) << describe(c.x);
  }
  // Sign (-1)^k across (-k, -k + 1), k = 1 ... 200.
  for (int k = 1; k <= 200; ++k) {
    int sign = 7;
    lgamma_signed(0.375L - k, &sign);
    EXPECT_EQ(sign, (k % 2) ? -1 : 1) << "k = " << k;
  }
}

TEST(lgamma, poles_do_not_write_the_sign) {
  for (long double x : {0.0L, -0.0L, -1.0L, -7.0L, -ld_inf()}) {
    int sign = 7;
    int err = 0;
    long double r = with_errno([&] { return lgamma_signed(x, &sign); }, &err);
    EXPECT_BITS(r, ld_qnan()) << describe(x);
    EXPECT_ERRNO(err, EDOM);
    EXPECT_EQ(sign, 7) << describe(x);
  }
}

TEST(lgamma, exported_function_writes_no_sign) {
  signgam = 12345;
  (void)kestrix_lgammal(-0.5L);
  (void)kestrix_lgammal(-2.5L);
  EXPECT_EQ(signgam, 12345);
}

// Deterministic arguments for the errno sweeps below.
struct rng : sample_stream {
  explicit rng(std::uint64_t seed) : sample_stream(seed) {}
  // A finite operand of any exponent but the subnormal range: integer bit
  // set, exponent not all ones.
  long double any_normal() {
    std::uint16_t se;
    do se = static_cast<std::uint16_t>(next()); while ((se & 0x7fff) == 0x7fff || (se & 0x7fff) == 0);
    return from_bits(se, next() | 0x8000000000000000ULL);
  }
};

// No report on these paths, so no platform call under them may write errno:
// tgamma over (-1754, 1755.5) and its tiny arguments above 2^-16383, lgamma
// over every finite non-pole argument below its overflow, subnormals included.
TEST(errno_sweep, tgamma_paths_without_a_report_leave_errno_alone) {
  rng g{0x74676d61};
  for (int i = 0; i < 60000; ++i) {
    long double x;
    switch (i % 3) {
      case 0: x = g.uniform(-1754, 1755.5L); break;
      case 1: x = g.uniform(-20, 20); break;
      default: x = ldexpl(g.uniform(1, 2), -static_cast<int>(g.next() % 16382) - 1) * ((g.next() & 1) ? 1 : -1);
    }
    if (floorl(x) == x && x <= 0) continue;
    int err = 0;
    long double r = with_errno([&] { return kestrix_tgammal(x); }, &err);
    ASSERT_EQ(err, errno_sentinel) << describe(x) << " gave " << describe(r);
  }
}

TEST(errno_sweep, lgamma_paths_without_a_report_leave_errno_alone) {
  rng g{0x6c676d61};
  for (int i = 0; i < 60000; ++i) {
    long double x;
    switch (i % 4) {
      case 0: x = g.uniform(-30, 30); break;
      case 1: x = from_bits(static_cast<std::uint16_t>(g.next() & 0x8000), g.next() >> 1); break;  // subnormal
      default: x = g.any_normal();
    }
    if ((floorl(x) == x && x <= 0) || x > 1e4928L) continue;
    int err = 0;
    long double r = with_errno([&] { return kestrix_lgammal(x); }, &err);
    ASSERT_EQ(err, errno_sentinel) << describe(x) << " gave " << describe(r);
  }
}

}  // namespace
}  // namespace kestrix_test
