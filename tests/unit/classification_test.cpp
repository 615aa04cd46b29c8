// The tr1 classification exports, copysign, fmax and fmin: bits and errno.
#include <kestrix/math.h>
#include <kestrix/math/tr1.hpp>
#include <math.h>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

namespace tr1 = kestrix::math::tr1;

// One input with the answer each predicate must give for it. The flags depend on each other:
// finite is true exactly when nan and inf are both false, and normal implies finite. Zeros and
// subnormals share the same three values, so only fpclass tells them apart.
struct class_case {
  const char* what;
  long double x;
  // The rows fill these by position, so reordering the five bools still compiles but silently
  // changes what each row expects.
  bool nan, inf, finite, normal, sign;
  int fpclass;
};

TEST(tr1, classification_table) {
  // Exponent field 0 with the top significand bit clear and the other 63 set, one step below
  // LDBL_MIN. Setting that top bit as well would make it a pseudo-denormal, which the table
  // expects to be normal.
  const long double largest_subnormal = from_bits(0x0000, 0x7fffffffffffffffULL);
  const class_case cases[] = {
      {"+0", 0.0L, false, false, true, false, false, FP_ZERO},
      {"-0", -0.0L, false, false, true, false, true, FP_ZERO},
      {"1", 1.0L, false, false, true, true, false, FP_NORMAL},
      {"LDBL_MIN", ld_min(), false, false, true, true, false, FP_NORMAL},
      {"largest subnormal", largest_subnormal, false, false, true, false, false, FP_SUBNORMAL},
      {"smallest subnormal", ld_true_min(), false, false, true, false, false, FP_SUBNORMAL},
      {"LDBL_MAX", ld_max(), false, false, true, true, false, FP_NORMAL},
      {"+inf", ld_inf(), false, true, false, false, false, FP_INFINITE},
      {"-inf", -ld_inf(), false, true, false, false, true, FP_INFINITE},
      {"quiet NaN", ld_qnan(), true, false, false, false, false, FP_NAN},
      {"negative quiet NaN", from_bits(0xffff, 0xc000000000000000ULL), true, false, false, false, true, FP_NAN},
      {"signalling NaN", ld_snan(), true, false, false, false, false, FP_NAN},
      {"negative signalling NaN", from_bits(0xffff, 0x8000000000000001ULL), true, false, false, false, true, FP_NAN},
      // Encodings the x87 unit rejects as operands compare unordered.
      {"unnormal", from_bits(0x3fff, 0x4000000000000000ULL), true, false, false, false, false, FP_NAN},
      {"pseudo-infinity", from_bits(0x7fff, 0x0000000000000000ULL), true, false, false, false, false, FP_NAN},
      {"pseudo-NaN", from_bits(0xffff, 0x4000000000000001ULL), true, false, false, false, true, FP_NAN},
      // A pseudo-denormal is read as the normal number of exponent field 1.
      {"pseudo-denormal", from_bits(0x0000, 0x8000000000000001ULL), false, false, true, true, false, FP_NORMAL},
  };
  for (const class_case& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    EXPECT_EQ(with_errno([&] { return tr1::isnan(c.x); }, &err), c.nan);
    EXPECT_EQ(tr1::isinf(c.x), c.inf);
    EXPECT_EQ(tr1::isfinite(c.x), c.finite);
    EXPECT_EQ(tr1::isnormal(c.x), c.normal);
    // The sign has to come from the sign bit: x < 0 is false for -0 and for the negative NaNs, yet
    // their rows expect true.
    EXPECT_EQ(tr1::signbit(c.x), c.sign);
    EXPECT_EQ(tr1::fpclassify(c.x), c.fpclass);
    // Checked against the platform's classifier too, so the table's class for the invalid
    // encodings cannot drift from the C library's.
    EXPECT_EQ(tr1::fpclassify(c.x), ::__fpclassifyl(c.x));
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

TEST(copysign, bits) {
  // The low bits 0x1234 would be lost if a default NaN were returned. The expected result differs
  // only in its top bit, 0x7fff becoming 0xffff.
  const long double payload_nan = from_bits(0x7fff, 0xc000000000001234ULL);
  struct {
    const char* what;
    long double x, y, expected;
  } cases[] = {
      {"1, -0", 1.0L, -0.0L, -1.0L},
      {"-inf, +0", -ld_inf(), 0.0L, ld_inf()},
      {"NaN payload kept", payload_nan, -1.0L, from_bits(0xffff, 0xc000000000001234ULL)},
      {"signalling NaN stays signalling", ld_snan(), -1.0L, from_bits(0xffff, 0x8000000000000001ULL)},
      {"signs agree: x itself", -2.5L, -7.0L, -2.5L},
      {"pseudo-infinity: only the sign bit", from_bits(0x7fff, 0), -1.0L, from_bits(0xffff, 0)},
      {"sign from a NaN", 3.0L, from_bits(0xffff, 0xc000000000000000ULL), -3.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    // Compared as bits because a NaN never equals itself under ==.
    EXPECT_BITS(with_errno([&] { return kestrix_copysignl(c.x, c.y); }, &err), c.expected);
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

TEST(fmax_fmin, bits) {
  // The two NaNs differ in sign and payload, so the result's bits show which operand was returned.
  const long double nan_a = from_bits(0x7fff, 0xc0000000000000aaULL);
  const long double nan_b = from_bits(0xffff, 0xc0000000000000bbULL);
  const long double inf = ld_inf();
  struct {
    const char* what;
    // Zeros compare equal and the first operand wins, so max of (-0, +0) is -0 and min of (+0, -0)
    // is +0. A lone NaN gives way to any number, even -inf for max.
    long double x, y, max, min;
  } cases[] = {
      {"1, NaN", 1.0L, nan_a, 1.0L, 1.0L},
      {"NaN, 1", nan_a, 1.0L, 1.0L, 1.0L},
      {"NaN, -inf", nan_a, -inf, -inf, -inf},
      {"both NaN: the second", nan_a, nan_b, nan_b, nan_b},
      {"+0, -0: the first", 0.0L, -0.0L, 0.0L, 0.0L},
      {"-0, +0: the first", -0.0L, 0.0L, -0.0L, -0.0L},
      {"-inf, +inf", -inf, inf, inf, -inf},
      {"x, x", 2.0L, 2.0L, 2.0L, 2.0L},
      {"ordinary", -3.0L, 7.0L, 7.0L, -3.0L},
      {"signalling NaN treated as missing", ld_snan(), 4.0L, 4.0L, 4.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int err;
    EXPECT_BITS(with_errno([&] { return kestrix_fmaxl(c.x, c.y); }, &err), c.max);
    // Must come before the fmin call, which overwrites err.
    EXPECT_ERRNO(err, errno_unchanged);
    EXPECT_BITS(with_errno([&] { return kestrix_fminl(c.x, c.y); }, &err), c.min);
    EXPECT_ERRNO(err, errno_unchanged);
  }
}

}  // namespace
}  // namespace kestrix_test
