// acosh, asinh, atanh: special values and the reports of each (errno
// included), the values fixed by their methods, the finite neighbours of
// atanh's poles, and exact oddness.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/asinh.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

const long double inf = ld_inf(), nan_ = ld_qnan(), tiny = ld_true_min();

struct fn_case {
  const char* what;
  long double (*f)(long double);
  long double x, expected;
  int err;
};

TEST(inverse_hyperbolic, special_values_and_reports) {
  const fn_case cases[] = {
      {"acosh(1) = +0", kestrix_acoshl, 1.0L, 0.0L, errno_unchanged},
      {"acosh(1 + 2^-63) = 2^-31 by the series", kestrix_acoshl, 1 + 0x1p-63L, 0x1p-31L, errno_unchanged},
      {"acosh(+inf)", kestrix_acoshl, inf, inf, ERANGE},
      {"acosh below 1", kestrix_acoshl, 1 - 0x1p-64L, nan_, EDOM},
      {"acosh(-inf)", kestrix_acoshl, -inf, nan_, EDOM},
      {"acosh(NaN)", kestrix_acoshl, nan_, nan_, EDOM},
      {"acosh(signalling NaN)", kestrix_acoshl, ld_snan(), nan_, EDOM},
      {"asinh(+0)", kestrix_asinhl, 0.0L, 0.0L, errno_unchanged},
      {"asinh(-0)", kestrix_asinhl, -0.0L, -0.0L, errno_unchanged},
      {"asinh of a subnormal is itself", kestrix_asinhl, 3 * tiny, 3 * tiny, ERANGE},
      {"asinh of a negative subnormal", kestrix_asinhl, -tiny, -tiny, ERANGE},
      {"asinh(LDBL_MIN) is itself, unreported", kestrix_asinhl, ld_min(), ld_min(), errno_unchanged},
      {"asinh(+inf)", kestrix_asinhl, inf, inf, ERANGE},
      {"asinh(-inf)", kestrix_asinhl, -inf, -inf, ERANGE},
      {"asinh(NaN)", kestrix_asinhl, nan_, nan_, EDOM},
      {"atanh(+0)", kestrix_atanhl, 0.0L, 0.0L, errno_unchanged},
      {"atanh(-0)", kestrix_atanhl, -0.0L, -0.0L, errno_unchanged},
      {"atanh of a subnormal is itself", kestrix_atanhl, -tiny, -tiny, ERANGE},
      {"atanh(1)", kestrix_atanhl, 1.0L, inf, ERANGE},
      {"atanh(-1)", kestrix_atanhl, -1.0L, -inf, ERANGE},
      {"atanh above 1", kestrix_atanhl, 1 + 0x1p-63L, nan_, EDOM},
      {"atanh below -1", kestrix_atanhl, -1 - 0x1p-63L, nan_, EDOM},
      {"atanh(+inf)", kestrix_atanhl, inf, nan_, EDOM},
      {"atanh(-inf)", kestrix_atanhl, -inf, nan_, EDOM},
      {"atanh(NaN)", kestrix_atanhl, nan_, nan_, EDOM},
  };
  for (const fn_case& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    long double r = with_errno([&] { return c.f(c.x); }, &err);
    EXPECT_BITS(r, c.expected);
    EXPECT_ERRNO(err, c.err);
  }
}

// Only x = +-1 are poles: the neighbours 1 - 2^-64 and -1 + 2^-64 have
// atanh = +-ln(2^65 - 1)/2 = +-22.5262821..., finite and unreported, and so
// has 1 - 2^-63 (ln(2^64 - 1)/2).
TEST(inverse_hyperbolic, atanh_neighbours_of_the_poles_are_finite) {
  const long double ln2 = 0xb.17217f7d1cf79acp-4L;
  const struct {
    long double x, expected;
  } cases[] = {
      {1 - 0x1p-64L, 32.5L * ln2},
      {-1 + 0x1p-64L, -32.5L * ln2},
      {1 - 0x1p-63L, 32 * ln2},
      {-1 + 0x1p-63L, -32 * ln2},
  };
  for (const auto& c : cases) {
    int err;
    long double r = with_errno([&] { return kestrix_atanhl(c.x); }, &err);
    EXPECT_LE(std::fabs(r / c.expected - 1), 1e-18L) << describe(c.x) << " gave " << describe(r);
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

// asinh is odd through its reflection, atanh through its formulas below 0.5;
// one argument on each branch of each.
TEST(inverse_hyperbolic, odd_bit_for_bit) {
  for (long double x : {0x1p-40L, 0x1p-20L, 1e-3L, 0.25L, 0.75L, 3.0L, 1e12L, 1e4000L}) {
    EXPECT_BITS(kestrix_asinhl(-x), -kestrix_asinhl(x)) << describe(x);
  }
  for (long double x : {0x1p-40L, 0x1p-20L, 1e-3L, 0.25L, 0.4999L}) {
    EXPECT_BITS(kestrix_atanhl(-x), -kestrix_atanhl(x)) << describe(x);
  }
}

// No finite argument on any branch reports anything.
TEST(inverse_hyperbolic, finite_results_leave_errno_alone) {
  for (long double x : {1 + 0x1p-40L, 1.25L, 1.5L, 100.0L, 1e10L, ld_max()}) {
    int err;
    with_errno([&] { return kestrix_acoshl(x); }, &err);
    EXPECT_ERRNO(err, errno_unchanged) << describe(x);
  }
  for (long double x : {0x1p-40L, 0x1p-20L, 0.25L, 0.75L, 1e10L, ld_max(), -ld_max()}) {
    int err;
    with_errno([&] { return kestrix_asinhl(x); }, &err);
    EXPECT_ERRNO(err, errno_unchanged) << describe(x);
  }
  for (long double x : {0x1p-40L, 0x1p-20L, 0.25L, 0.75L, -0.75L, 1 - 0x1p-20L}) {
    int err;
    with_errno([&] { return kestrix_atanhl(x); }, &err);
    EXPECT_ERRNO(err, errno_unchanged) << describe(x);
  }
}

// asinh forms x*x on x's words for the sqrt1pm1 branch: it must be the
// unit's product to the bit. Random significands over the binades of that
// branch and beyond, the significands whose square ends in a tie (2^31 o
// with o odd in [2^32, 2^32.5): the shifted low half is exactly 2^63, and
// the even half above it keeps it), those just below 2^63.5 (the largest
// upper halves before the shift) and the extremes.
TEST(inverse_hyperbolic, square_on_words_is_the_units_product) {
  std::vector<std::uint64_t> ms = {std::uint64_t(1) << 63, ~std::uint64_t(0), 0xb504f333f9de6484u,
                                   0xb504f333f9de6485u, 0xb504f333f9de6483u, 0xb504f333f9de6400u};
  for (std::uint64_t o = 0x100000001u; o < 0x100000001u + 2000; o += 2) ms.push_back(o << 31);
  for (std::uint64_t o = 0x16a09e667u - 2000; o < 0x16a09e667u; o += 2) ms.push_back(o << 31);
  std::uint64_t r = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 200000; ++i) {
    r ^= r << 13, r ^= r >> 7, r ^= r << 17;
    ms.push_back(r | std::uint64_t(1) << 63);
  }
  for (std::size_t i = 0; i < ms.size(); ++i) {
    const unsigned se = 0x3fef + static_cast<unsigned>(i % 15);
    const long double x = kestrix::math::tools::from_x87_bits(se, ms[i]);
    const volatile long double vx = x;
    const long double expected = vx * vx;
    const kestrix::math::tools::detail::platform_slot s =
        kestrix::math::detail::square_of_normal(kestrix::math::tools::detail::slot_of(x));
    const long double actual = kestrix::math::tools::from_x87_bits(static_cast<unsigned>(s.se), s.m);
    EXPECT_BITS(actual, expected) << describe(x);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace kestrix_test
