// Bit-level helpers for tests: build values from raw x87 patterns, compare the
// ten significant bytes (never the padding), and run a call under an errno
// sentinel.
#ifndef KESTRIX_TESTS_SUPPORT_BITS_HPP
#define KESTRIX_TESTS_SUPPORT_BITS_HPP

#include <gtest/gtest.h>

#include "x87.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace kestrix_test {


// A NaN in the sense of "the test says a NaN": any encoding that compares
// unordered with itself.
inline bool is_nan(long double v) { return v != v; }

inline std::string describe(long double v) {
  x87_bits b = to_bits(v);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%La [0x%04x:%016llx]", v, b.se, static_cast<unsigned long long>(b.m));
  return buf;
}

inline ::testing::AssertionResult bits_equal(const char* actual_expr, const char* expected_expr,
                                             long double actual, long double expected) {
  if (same_bits(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual_expr << " = " << describe(actual) << ", expected "
                                       << expected_expr << " = " << describe(expected);
}

// Bit-for-bit equality, except that two NaNs of any encoding count as equal
// where the expected value is a NaN and the caller says so.
#define EXPECT_BITS(actual, expected) EXPECT_PRED_FORMAT2(::kestrix_test::bits_equal, actual, expected)

// errno sentinel: an errno value no library call ever writes.
constexpr int errno_sentinel = 4321;
constexpr int errno_unchanged = errno_sentinel;

template <class F> auto with_errno(F&& f, int* err) -> decltype(f()) {
  errno = errno_sentinel;
  auto r = f();
  *err = errno;
  return r;
}

inline const char* errno_name(int e) {
  if (e == EDOM) return "EDOM";
  if (e == ERANGE) return "ERANGE";
  if (e == errno_sentinel) return "unchanged";
  return "other";
}

#define EXPECT_ERRNO(actual, expected) \
  EXPECT_STREQ(::kestrix_test::errno_name(actual), ::kestrix_test::errno_name(expected))

// One row of a table of cases for a one-argument function: the result bit
// for bit (where the expected value is a NaN: a NaN) and errno after the call.
struct ld_case {
  const char* what;
  long double x;
  long double expected;
  int err;
};

template <std::size_t N> void expect_cases(long double (*f)(long double), const ld_case (&cases)[N]) {
  for (const ld_case& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    long double r = with_errno([&] { return f(c.x); }, &err);
    if (is_nan(c.expected)) EXPECT_TRUE(is_nan(r)) << describe(r);
    else EXPECT_BITS(r, c.expected);
    EXPECT_ERRNO(err, c.err);
  }
}

// Constants by their bits, for tables of cases.
inline long double ld_max() { return from_bits(0x7ffe, 0xffffffffffffffffULL); }
inline long double ld_min() { return from_bits(0x0001, 0x8000000000000000ULL); }
inline long double ld_true_min() { return from_bits(0x0000, 1); }
inline long double ld_inf() { return from_bits(0x7fff, 0x8000000000000000ULL); }
inline long double ld_qnan() { return from_bits(0x7fff, 0xc000000000000000ULL); }
inline long double ld_snan() { return from_bits(0x7fff, 0x8000000000000001ULL); }

}  // namespace kestrix_test

#endif
