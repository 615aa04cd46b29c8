// nextafter and nexttoward: the documented steps, the reports (a NaN in either
// argument, stepping beyond +-LDBL_MAX), errno on every no-report path, and a
// bit-for-bit comparison with an independent step on the integer
// representation, in all four directions, with MXCSR flush-to-zero and
// denormals-are-zero set and clear.
#include <kestrix/math.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

const long double inf = ld_inf(), big = ld_max(), lmin = ld_min(), tiny = ld_true_min();

// Restores the caller's MXCSR when the scope ends.
struct mxcsr_scope {
  unsigned saved = _mm_getcsr();
  explicit mxcsr_scope(unsigned bits) { _mm_setcsr((saved & ~0x8040u) | bits); }
  ~mxcsr_scope() { _mm_setcsr(saved); }
};

// The magnitude of a finite or infinite x87 value as an ordered integer: for
// exponent fields 0 and 1 it is the value in units of 2^-16445, and each
// increment is one representable step.
typedef unsigned __int128 u128;
u128 key_of(long double v) {
  x87_bits b = to_bits(v);
  unsigned e = b.se & 0x7fff;
  u128 frac = b.m & 0x7fffffffffffffffULL;
  return e == 0 ? frac : (static_cast<u128>(e) << 63) | frac;
}
long double from_key(u128 k, bool negative) {
  std::uint16_t e = static_cast<std::uint16_t>(k >> 63);
  std::uint64_t m = static_cast<std::uint64_t>(k & 0x7fffffffffffffffULL);
  if (e) m |= 0x8000000000000000ULL;
  return from_bits(static_cast<std::uint16_t>(e | (negative ? 0x8000 : 0)), m);
}

// One step of x (not a NaN) toward +inf (up) or -inf. A zero result is +0.
// With the caller's flush-to-zero or denormals-are-zero the step from a zero
// is LDBL_MIN; every other value steps to its neighbour all the same.
long double reference_step(long double x, bool up, bool ftz) {
  bool neg = to_bits(x).se & 0x8000;
  u128 k = key_of(x);
  if (k == 0) neg = !up;  // either zero steps away from zero
  bool away = (k == 0) || (up != neg);
  if (ftz && k == 0) return up ? lmin : -lmin;
  k = away ? k + 1 : k - 1;
  return from_key(k, k != 0 && neg);
}

struct step_case {
  const char* what;
  long double x, y, expected;
  int err;
};

TEST(nextafter, documented_steps) {
  const long double nan_ = ld_qnan();
  const step_case cases[] = {
      {"1 up", 1.0L, 2.0L, 1 + 0x1p-63L, errno_unchanged},
      {"1 down", 1.0L, 0.0L, 1 - 0x1p-64L, errno_unchanged},
      {"-1 up", -1.0L, 0.0L, -1 + 0x1p-64L, errno_unchanged},
      {"-1 down", -1.0L, -2.0L, -1 - 0x1p-63L, errno_unchanged},
      {"+0 up", 0.0L, 1.0L, tiny, errno_unchanged},
      {"-0 up", -0.0L, 1.0L, tiny, errno_unchanged},
      {"+0 down", 0.0L, -1.0L, -tiny, errno_unchanged},
      {"-smallest up reaches +0", -tiny, 1.0L, 0.0L, errno_unchanged},
      {"smallest down reaches +0", tiny, -1.0L, 0.0L, errno_unchanged},
      {"LDBL_MIN into the subnormals", lmin, 0.0L, lmin - tiny, errno_unchanged},
      {"-LDBL_MIN into the subnormals", -lmin, 0.0L, -(lmin - tiny), errno_unchanged},
      {"largest subnormal out to LDBL_MIN", lmin - tiny, 1.0L, lmin, errno_unchanged},
      {"2^-16317 down (scaled step)", 0x1p-16317L, 0.0L, 0x1p-16317L - 0x1p-16381L, errno_unchanged},
      {"2^-16317 up (frexp step)", 0x1p-16317L, 1.0L, 0x1p-16317L + 0x1p-16380L, errno_unchanged},
      {"LDBL_MAX up overflows", big, inf, inf, ERANGE},
      {"-LDBL_MAX down overflows", -big, -inf, -inf, ERANGE},
      {"+inf down", inf, 0.0L, big, errno_unchanged},
      {"-inf up", -inf, 0.0L, -big, errno_unchanged},
      {"+inf toward +inf", inf, inf, inf, errno_unchanged},
      {"x toward x", 3.5L, 3.5L, 3.5L, errno_unchanged},
      {"+0 toward -0 keeps +0", 0.0L, -0.0L, 0.0L, errno_unchanged},
      {"-0 toward +0 keeps -0", -0.0L, 0.0L, -0.0L, errno_unchanged},
      // A NaN in either argument is a domain error with a quiet NaN.
      {"finite toward NaN", 1.0L, nan_, nan_, EDOM},
      {"-LDBL_MAX toward NaN", -big, nan_, nan_, EDOM},
      {"+inf toward NaN", inf, nan_, nan_, EDOM},
      {"-inf toward NaN", -inf, nan_, nan_, EDOM},
      {"0 toward signalling NaN", 0.0L, ld_snan(), nan_, EDOM},
      {"NaN toward 1", nan_, 1.0L, nan_, EDOM},
      {"signalling NaN toward -inf", ld_snan(), -inf, nan_, EDOM},
      {"NaN toward NaN", -nan_, nan_, nan_, EDOM},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    long double r = with_errno([&] { return kestrix_nextafterl(c.x, c.y); }, &err);
    EXPECT_BITS(r, c.expected);
    EXPECT_ERRNO(err, c.err);
  }
}

TEST(nextafter, step_from_zero_is_ldbl_min_with_ftz_or_daz) {
  for (unsigned bits : {0x8000u, 0x0040u, 0x8040u}) {
    mxcsr_scope mode(bits);
    int err;
    EXPECT_BITS(with_errno([] { return kestrix_nextafterl(0.0L, 1.0L); }, &err), lmin);
    EXPECT_ERRNO(err, errno_unchanged);
    EXPECT_BITS(with_errno([] { return kestrix_nextafterl(-0.0L, -1.0L); }, &err), -lmin);
    // Only the step from a zero: LDBL_MIN toward zero is the largest
    // subnormal, a subnormal steps by LDBL_TRUE_MIN.
    EXPECT_BITS(with_errno([] { return kestrix_nextafterl(lmin, 0.0L); }, &err), lmin - tiny);
    EXPECT_ERRNO(err, errno_unchanged);
    EXPECT_BITS(with_errno([] { return kestrix_nextafterl(5 * tiny, 0.0L); }, &err), 4 * tiny);
    EXPECT_BITS(with_errno([] { return kestrix_nextafterl(tiny, 1.0L); }, &err), 2 * tiny);
    EXPECT_BITS(with_errno([] { return kestrix_nextafterl(-tiny, 1.0L); }, &err), 0.0L);
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

// Arguments around every boundary of the method, both signs.
std::vector<long double> boundary_arguments() {
  std::vector<long double> v;
  const long double base[] = {0.0L,     tiny,          2 * tiny, lmin - tiny, lmin,  lmin + tiny,
                              2 * lmin, 0x1p-16318L,   0x1p-16317L, 0x1p-16316L, 0x1p-16381L, 0.5L,
                              1.0L,     1 - 0x1p-64L,  1 + 0x1p-63L, 3.0L, 0x1p16383L, big};
  for (long double b : base) {
    for (long double s : {1.0L, -1.0L}) {
      long double x = s * b;
      v.push_back(x);
      // the values one step either side, where finite
      if (b != 0) {
        v.push_back(reference_step(x, true, false));
        v.push_back(reference_step(x, false, false));
      }
    }
  }
  v.push_back(inf);
  v.push_back(-inf);
  return v;
}

// Finite values of both signs: exponent-uniform patterns, with extra weight on
// the subnormals and the lowest binades, where the step changes method.
std::vector<long double> random_arguments(unsigned n) {
  std::vector<long double> v;
  sample_stream g(0x6e657874ULL);
  auto next = [&g] { return g.next(); };
  for (unsigned i = 0; i < n; ++i) {
    std::uint64_t r = next(), m = next();
    std::uint16_t e;
    switch (r % 4) {
      case 0: e = static_cast<std::uint16_t>(r >> 8) % 0x7fff; break;  // anywhere finite
      case 1: e = 0; break;                                              // subnormal
      case 2: e = 1 + static_cast<std::uint16_t>(r >> 8) % 80; break;   // up to just above 2^-16317
      default: e = (r & 256) ? 0x3fff : 0x7ffe; break;                   // near 1 and LDBL_MAX
    }
    if (r & 512) m = (r & 1024) ? 0 : ~0ULL;  // powers of two and their neighbours
    m = e ? (m | 0x8000000000000000ULL) : (m & 0x7fffffffffffffffULL);
    v.push_back(from_bits(static_cast<std::uint16_t>(e | ((r & 2048) ? 0x8000 : 0)), m));
  }
  return v;
}

TEST(nextafter, matches_integer_step_in_all_directions_and_modes) {
  std::vector<long double> xs = boundary_arguments();
  std::vector<long double> more = random_arguments(40000);
  xs.insert(xs.end(), more.begin(), more.end());
  for (unsigned bits : {0u, 0x8000u, 0x0040u, 0x8040u}) {
    mxcsr_scope mode(bits);
    unsigned long long mismatches = 0, errno_faults = 0;
    for (long double x : xs) {
      for (long double y : {inf, -inf}) {
        bool up = y > x;
        if (!up && !(y < x)) continue;  // x is that infinity
        long double expected = reference_step(x, up, bits != 0);
        int err;
        long double r = with_errno([&] { return kestrix_nextafterl(x, y); }, &err);
        // The only report on these paths: beyond +-LDBL_MAX.
        int want = (std::isinf(expected) && !std::isinf(x)) ? ERANGE : errno_unchanged;
        if (!same_bits(r, expected) && ++mismatches <= 5)
          ADD_FAILURE() << "mxcsr " << bits << ": " << describe(x) << " toward " << describe(y) << " gave "
                        << describe(r) << ", expected " << describe(expected);
        if (err != want && ++errno_faults <= 5)
          ADD_FAILURE() << "mxcsr " << bits << ": " << describe(x) << " toward " << describe(y) << " errno "
                        << errno_name(err);
      }
    }
    EXPECT_EQ(mismatches, 0u) << "mxcsr " << bits;
    EXPECT_EQ(errno_faults, 0u) << "mxcsr " << bits;
  }
}

TEST(nexttoward, is_nextafter_bit_for_bit_and_in_errno) {
  std::vector<long double> xs = boundary_arguments();
  xs.push_back(ld_qnan());
  xs.push_back(ld_snan());
  std::vector<long double> ys = {inf, -inf, 0.0L, -0.0L, 1.0L, -1.0L, lmin, big, -big, ld_qnan()};
  for (long double x : xs) {
    for (long double y : ys) {
      int err_after, err_toward;
      long double a = with_errno([&] { return kestrix_nextafterl(x, y); }, &err_after);
      long double t = with_errno([&] { return kestrix_nexttowardl(x, y); }, &err_toward);
      EXPECT_BITS(t, a) << describe(x) << " toward " << describe(y);
      EXPECT_EQ(err_toward, err_after) << describe(x) << " toward " << describe(y);
    }
  }
}

}  // namespace
}  // namespace kestrix_test
