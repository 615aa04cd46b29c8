// erf and erfc: special values, symmetry and reflections, the subnormal
// reports, the limits where erf becomes 1 and erfc 0, and errno.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/erf.hpp>
#include <math.h>

#include <random>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

const long double inf = ld_inf();
const long double nan_ = ld_qnan();

TEST(erf, special_values) {
  const ld_case cases[] = {
      {"+0", 0.0L, 0.0L, errno_unchanged},
      {"-0 gives +0", -0.0L, 0.0L, errno_unchanged},
      {"+inf", inf, 1.0L, errno_unchanged},
      {"-inf", -inf, -1.0L, errno_unchanged},
      {"6.4f and above: exactly 1", 6.400000095367431640625L, 1.0L, errno_unchanged},
      {"LDBL_MAX", ld_max(), 1.0L, errno_unchanged},
      {"NaN", nan_, nan_, errno_unchanged},
      {"signalling NaN", ld_snan(), nan_, errno_unchanged},
      {"negative NaN", -nan_, nan_, errno_unchanged},
  };
  expect_cases(kestrix_erfl, cases);
  // The long double nearest 6.4 lies below 6.4f: still computed, below 1.
  EXPECT_LT(kestrix_erfl(6.4L), 1.0L);
}

TEST(erfc, special_values) {
  const ld_case cases[] = {
      {"+0", 0.0L, 1.0L, errno_unchanged},
      {"-0", -0.0L, 1.0L, errno_unchanged},
      {"+inf", inf, 0.0L, errno_unchanged},
      {"-inf", -inf, 2.0L, errno_unchanged},
      {"subnormal x: 1", ld_true_min(), 1.0L, errno_unchanged},
      {"negative subnormal x: 1", -ld_min() / 2, 1.0L, errno_unchanged},
      {"110 and above: +0", 110.0L, 0.0L, errno_unchanged},
      {"LDBL_MAX", ld_max(), 0.0L, errno_unchanged},
      {"NaN", nan_, nan_, errno_unchanged},
      {"signalling NaN", ld_snan(), nan_, errno_unchanged},
  };
  expect_cases(kestrix_erfcl, cases);
}

// erfc is subnormal (with the library's denormal report) for z in about
// [106.535, 106.745] and +0 beyond, without a report: from 106.745 the
// product underflows while e^(-z*z) is still a nonzero subnormal, and once
// s = z*z exceeds 16446 ln 2 (z from about 106.77) the zero of e^(-s) is
// formed without calling expl, which would set ERANGE.
TEST(erfc, tail_underflow_leaves_errno_alone) {
  const long double zeros[] = {106.75L, 106.8L, 107.0L, 108.5L, nextafterl(110.0L, 0)};
  for (long double z : zeros) {
    SCOPED_TRACE(describe(z));
    int err;
    long double r = with_errno([&] { return kestrix_erfcl(z); }, &err);
    EXPECT_BITS(r, 0.0L);
    EXPECT_ERRNO(err, errno_unchanged);
  }
  const long double band[] = {106.54L, 106.65L, 106.74L};
  for (long double z : band) {
    SCOPED_TRACE(describe(z));
    int err;
    long double r = with_errno([&] { return kestrix_erfcl(z); }, &err);
    EXPECT_TRUE(r > 0 && r < ld_min()) << describe(r);
    EXPECT_ERRNO(err, ERANGE);
  }
  // Just below the band the result is normal: no report.
  int err;
  long double r = with_errno([] { return kestrix_erfcl(106.4L); }, &err);
  EXPECT_GE(r, ld_min());
  EXPECT_ERRNO(err, errno_unchanged);
}

// Across the whole tail, errno says exactly what the result is: ERANGE for a
// subnormal result and nothing for a normal one or a zero.
TEST(erfc, tail_errno_matches_the_result) {
  for (int i = 0; i <= 4000; ++i) {
    long double z = 100.0L + i * (10.0L / 4000);
    int err;
    long double r = with_errno([&] { return kestrix_erfcl(z); }, &err);
    bool subnormal = r != 0 && r < ld_min();
    ASSERT_GE(r, 0.0L) << describe(z);
    ASSERT_STREQ(errno_name(err), subnormal ? "ERANGE" : "unchanged") << describe(z) << " gives " << describe(r);
  }
}

// erf(z) = LDBL_MIN exactly near z = LDBL_MIN*sqrt(pi)/2 ~ 0.886 LDBL_MIN:
// below it erf is subnormal (ERANGE), above it normal and unreported.
TEST(erf, subnormal_results) {
  const struct {
    const char* what;
    long double z;
    int err;
  } cases[] = {
      {"LDBL_TRUE_MIN", ld_true_min(), ERANGE},
      {"0.8 LDBL_MIN", ld_min() * 0.8L, ERANGE},
      {"0.95 LDBL_MIN", ld_min() * 0.95L, errno_unchanged},
      {"LDBL_MIN", ld_min(), errno_unchanged},
      {"1e-4000", 1e-4000L, errno_unchanged},
  };
  for (const auto& c : cases) {
    for (long double sign : {1.0L, -1.0L}) {
      SCOPED_TRACE(c.what);
      int err;
      long double r = with_errno([&] { return kestrix_erfl(sign * c.z); }, &err);
      EXPECT_EQ(r > 0, sign > 0);
      EXPECT_GE(__builtin_fabsl(r), __builtin_fabsl(c.z));  // erf(z)/z ~ 1.128
      EXPECT_ERRNO(err, c.err);
    }
  }
}

// Reflections, bit for bit: erf is odd; erfc(z) = 1 + erf(-z) on [-0.5, 0)
// and 2 - erfc(-z) below -0.5. Arguments in every interval and at each bound.
TEST(erf, reflections) {
  const long double zs[] = {ld_true_min(), 1e-11L,  0.1L,  nextafterl(0.5L, 0), 0.5L,  0.7L,  1.5L,  2.0L,
                            2.5L,          3.3L,    4.5L,  6.0L,                6.4L,  9.0L,  27.0L, inf};
  for (long double z : zs) {
    SCOPED_TRACE(describe(z));
    EXPECT_BITS(kestrix_erfl(-z), -kestrix_erfl(z));
    if (z <= 0.5L) EXPECT_BITS(kestrix_erfcl(-z), 1 + kestrix_erfl(z));
    else EXPECT_BITS(kestrix_erfcl(-z), 2 - kestrix_erfcl(z));
  }
}

// erf and erfc agree as complements where neither cancels, and each is
// monotone across the interval bounds (a wrong offset breaks one of these).
TEST(erf, complements_and_monotone_across_bounds) {
  const long double bounds[] = {1e-10L, 0.5L, 1.5L, 2.5L, 4.5L};
  for (long double b : bounds) {
    SCOPED_TRACE(describe(b));
    long double lo = nextafterl(b, 0), hi = b;
    EXPECT_LE(kestrix_erfl(lo), kestrix_erfl(hi));
    EXPECT_GE(kestrix_erfcl(lo), kestrix_erfcl(hi));
    long double sum = kestrix_erfl(hi) + kestrix_erfcl(hi);
    EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-18);
  }
}

// The exponentials' arguments of the split, formed on z's bits as integers,
// against the split done step by step in the unit: h from frexpl, ldexpl and
// floorl, then s = z z and e = ((h h - s) + (h + h) l) + l l, negated; and
// the bound above which e^(-s) is formed as +0. Bits of -s and -e compared
// whole (a -0 for e = 0 included). Points where s's rounding ties (z with 33
// significant bits), where e is 0 (z exact in 32 bits), where l is all ones,
// the bound's neighbours, then random significands in each binade of
// [0.5, 110).
TEST(erf, exponential_arguments_from_bits) {
  namespace d = kestrix::math::detail;
  auto check = [](long double z) {
    int k = 0;
    const long double m = frexpl(z, &k);
    const long double h = ldexpl(floorl(ldexpl(m, 32)), k - 32);
    const long double l = z - h;
    const long double s = z * z;
    long double e = h * h - s;
    e = e + (h + h) * l;
    e = e + l * l;
    const d::erfc_exp_arguments a = d::erfc_exp_split(kestrix::math::tools::detail::slot_of(z));
    const long double minus_s = from_bits(static_cast<std::uint16_t>(a.minus_s.se), a.minus_s.m);
    const long double minus_e = from_bits(static_cast<std::uint16_t>(a.minus_e.se), a.minus_e.m);
    EXPECT_BITS(minus_s, -s) << describe(z);
    EXPECT_BITS(minus_e, -e) << describe(z);
    EXPECT_EQ(a.s_zero, s > d::erfc_exp_zero_above) << describe(z);
  };
  const long double points[] = {
      0.5L, 1.0L, 1.5L, 2.5L, 3.5L, 4.5L, 6.4L, 6.400000095367431640625L,
      0x1.00000001p+0L,              // z^2 = 1 + 2^-31 + 2^-64: a tie, to even
      0x1.00000003p+0L,              // a tie (z with 33 bits: ties fall on even)
      0x1.ffffffffffffffffp+0L,      // l all ones, z^2 just below 4
      0xb.504f333f9de6484p-3L,       // near sqrt(2): m^2 on either side of 2^127
      0xb.504f333f9de6485p-3L,
      0xd.589703388bea3dp+3L,        // z^2 around 16446 ln 2
      0xd.51ef7fb3310fa19p+3L,
      nextafterl(110.0L, 0),
  };
  for (long double z : points) check(z);
  const kestrix::math::tools::detail::platform_slot bound = kestrix::math::tools::detail::slot_of(d::erfc_exp_zero_above);
  EXPECT_EQ(d::erfc_exp_zero_above_key, (static_cast<kestrix::math::tools::value_key_type>(bound.se) << 64) | bound.m);
  std::mt19937_64 rng(24);
  for (int k = -1; k <= 6; ++k) {
    for (int i = 0; i < 20000; ++i) {
      const long double z = from_bits(static_cast<std::uint16_t>(16383 + k), rng() | (std::uint64_t(1) << 63));
      if (z >= 0.5L && z < 110.0L) check(z);
    }
  }
}

}  // namespace
}  // namespace kestrix_test
