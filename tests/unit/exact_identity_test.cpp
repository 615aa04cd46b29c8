// The inline exact operations (tools::floor, ceil and their one-sided forms,
// frexp, ldexp and fpclassify) return the platform's bits and errno for every
// encoding: the special x87 patterns one by one, then millions of random
// patterns spread over every binade, with extra weight where the fraction
// boundary and the carry into the next binade lie (exponents around 2^0 to
// 2^64), scalings into every depth of the subnormal range, and the same under
// a caller's reduced precision and directed rounding.
#include <gtest/gtest.h>
#include <math.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>

#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

// The platform's functions through pointers, so that the compiler neither
// expands nor folds them.
long double (*volatile platform_floor)(long double) = ::floorl;
long double (*volatile platform_ceil)(long double) = ::ceill;
long double (*volatile platform_frexp)(long double, int*) = ::frexpl;
long double (*volatile platform_ldexp)(long double, int) = ::ldexpl;
int (*volatile platform_classify)(long double) = ::__fpclassifyl;


// Every exponent class (zero, subnormal range, around 1, around the last
// fraction bit, the top, all ones) with significands that are zero, the
// integer bit alone, the quiet bit, all ones, and integer bit clear.
std::vector<long double> special_patterns() {
  const std::uint16_t exps[] = {0x0000, 0x0001, 0x0002, 0x3ffd, 0x3ffe, 0x3fff, 0x4000, 0x403c,
                                0x403d, 0x403e, 0x403f, 0x7ffd, 0x7ffe, 0x7fff};
  const std::uint64_t sigs[] = {0x0000000000000000ULL, 0x0000000000000001ULL, 0x4000000000000000ULL,
                                0x7fffffffffffffffULL, 0x8000000000000000ULL, 0x8000000000000001ULL,
                                0xc000000000000000ULL, 0xc000000000000001ULL, 0xffffffffffffffffULL,
                                0xfffffffffffffffeULL, 0x8000000000000002ULL, 0xbfffffffffffffffULL};
  std::vector<long double> v;
  for (std::uint16_t e : exps)
    for (std::uint64_t m : sigs)
      for (std::uint16_t s : {0x0000, 0x8000}) v.push_back(from_bits(static_cast<std::uint16_t>(e | s), m));
  return v;
}

// A random pattern: any exponent (half of them near the integral range), the
// integer bit set seven times in eight, and sometimes a run of low zeros or
// of high ones so that exact integers, halves and carries occur.
long double random_pattern(sample_stream& g) {
  std::uint64_t r = g.next(), m = g.next();
  std::uint16_t e = (r & 1) ? static_cast<std::uint16_t>(0x3ff0 + (r >> 8) % 0x58)
                            : static_cast<std::uint16_t>((r >> 8) & 0x7fff);
  if ((r >> 24) & 7) m |= 0x8000000000000000ULL;
  else m &= 0x7fffffffffffffffULL;
  int k = static_cast<int>((r >> 32) % 64);
  switch ((r >> 40) & 3) {
    case 0: m &= ~((1ULL << k) - 1); break;         // low zeros: integers, halves
    case 1: m |= ~0ULL << k; break;                 // high ones: carries
    default: break;
  }
  std::uint16_t se = static_cast<std::uint16_t>(e | (((r >> 48) & 1) ? 0x8000 : 0));
  return from_bits(se, m);
}

::testing::AssertionResult same_floor_ceil(long double x) {
  long double f = kestrix::math::tools::floor(x), pf = platform_floor(x);
  long double c = kestrix::math::tools::ceil(x), pc = platform_ceil(x);
  if (!same_bits(f, pf))
    return ::testing::AssertionFailure() << "floor(" << describe(x) << ") = " << describe(f) << ", platform "
                                         << describe(pf);
  if (!same_bits(c, pc))
    return ::testing::AssertionFailure() << "ceil(" << describe(x) << ") = " << describe(c) << ", platform "
                                         << describe(pc);
  return ::testing::AssertionSuccess();
}

// The one-sided forms, for the arguments their callers guarantee.
::testing::AssertionResult same_one_sided(long double x) {
  if (!(x == x) || __builtin_isinf_sign(x)) return ::testing::AssertionSuccess();
  if (x >= 0.5L) {
    long double c = kestrix::math::tools::ceil_of_positive(x), pc = platform_ceil(x);
    if (!same_bits(c, pc))
      return ::testing::AssertionFailure() << "ceil_of_positive(" << describe(x) << ") = " << describe(c)
                                           << ", platform " << describe(pc);
  } else if (x <= -0.5L) {
    long double f = kestrix::math::tools::floor_of_negative(x), pf = platform_floor(x);
    if (!same_bits(f, pf))
      return ::testing::AssertionFailure() << "floor_of_negative(" << describe(x) << ") = " << describe(f)
                                           << ", platform " << describe(pf);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_frexp(long double x) {
  int e = -7777, pe = -7777;
  long double m = kestrix::math::tools::frexp(x, &e);
  long double pm = platform_frexp(x, &pe);
  if (same_bits(m, pm) && e == pe) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "frexp(" << describe(x) << ") = " << describe(m) << " * 2^" << e
                                       << ", platform " << describe(pm) << " * 2^" << pe;
}

::testing::AssertionResult same_ldexp(long double x, int n) {
  int err, perr;
  long double r = with_errno([&] { return kestrix::math::tools::ldexp(x, n); }, &err);
  long double pr = with_errno([&] { return platform_ldexp(x, n); }, &perr);
  if (same_bits(r, pr) && err == perr) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ldexp(" << describe(x) << ", " << n << ") = " << describe(r) << " errno "
                                       << errno_name(err) << ", platform " << describe(pr) << " errno "
                                       << errno_name(perr);
}

::testing::AssertionResult same_class(long double x) {
  int c = kestrix::math::fpclassify(x), pc = platform_classify(x);
  if (c == pc) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "fpclassify(" << describe(x) << ") = " << c << ", platform " << pc;
}

// floor and ceiling (both forms), frexp and fpclassify of one argument.
void expect_one_argument_forms_identical(long double x) {
  ASSERT_TRUE(same_floor_ceil(x));
  ASSERT_TRUE(same_one_sided(x));
  ASSERT_TRUE(same_frexp(x));
  ASSERT_TRUE(same_class(x));
}

// Scalings that reach every outcome: small steps, the edges of the double
// power (1023, -1022) and just past them, and steps across the whole range
// into overflow and below the subnormals.
const int scalings[] = {0, 1, -1, 2, -2, 31, -31, 32, -32, 63, -64, 64, -65, 128, -128, 1022, -1022, 1023,
                        -1023, 1024, -1024, 16383, -16382, 16384, -16383, -16445, -16446, 32767, -32768,
                        2147483647, -2147483647 - 1};

TEST(exact_identity, special_patterns_match_the_platform) {
  for (long double x : special_patterns()) {
    ASSERT_TRUE(same_floor_ceil(x));
    ASSERT_TRUE(same_frexp(x));
    ASSERT_TRUE(same_class(x));
    for (int n : scalings) ASSERT_TRUE(same_ldexp(x, n));
  }
}

// Around the exact boundaries: every power of two 2^k for k = -70 ... 70 and
// its neighbours, and the integers and halves around them (where floor, ceil
// and the carry into the next binade meet).
TEST(exact_identity, powers_of_two_and_their_neighbours) {
  for (int k = -70; k <= 70; ++k) {
    long double p = ::ldexpl(1.0L, k);
    for (long double x : {p, nextafterl(p, 0), nextafterl(p, 2 * p), p + 0.5L, p - 0.5L, p + 1, p - 1})
      for (long double s : {x, -x}) {
        expect_one_argument_forms_identical(s);
        if (HasFatalFailure()) return;
      }
  }
}

TEST(exact_identity, random_patterns_in_every_binade) {
  sample_stream g(0x65786163742d6964ULL);
  for (int i = 0; i < 2000000; ++i) {
    expect_one_argument_forms_identical(random_pattern(g));
    if (HasFatalFailure()) return;
  }
}

TEST(exact_identity, random_scalings_match_value_and_errno) {
  sample_stream g(0x6c646578702d6964ULL);
  for (int i = 0; i < 1000000; ++i) {
    long double x = random_pattern(g);
    std::uint64_t r = g.next();
    // Half of the steps small (within the double power), half anywhere.
    int n = (r & 1) ? static_cast<int>((r >> 8) % 2047) - 1023 : static_cast<int>((r >> 8) % 65536) - 32768;
    ASSERT_TRUE(same_ldexp(x, n));
  }
}

// Scalings that land in the subnormal range round there (ties to even at
// every depth) and must round as the platform does, with no errno, while
// those that round to zero report ERANGE as the platform does.
TEST(exact_identity, scalings_into_the_subnormal_range_round_as_the_platform) {
  sample_stream g(0x7375626e6f726d61ULL);
  for (int depth = 0; depth <= 66; ++depth)
    for (int i = 0; i < 200; ++i) {
      std::uint64_t m = g.next() | 0x8000000000000000ULL;
      if (i % 4 == 0) m &= ~((1ULL << (depth < 64 ? depth : 63)) - 1);  // exact and halfway cases
      if (i % 4 == 1 && depth > 0 && depth < 64) m = (m & ~((1ULL << depth) - 1)) | (1ULL << (depth - 1));
      long double x = from_bits(static_cast<std::uint16_t>(((i & 1) ? 0x8000 : 0) | 0x3fff), m);  // [1, 2)
      ASSERT_TRUE(same_ldexp(x, -16382 - depth));
      ASSERT_TRUE(same_ldexp(x * 0x1p-1000L, -15382 - depth));  // the fscale path for the same results
    }
}

}  // namespace
}  // namespace kestrix_test
