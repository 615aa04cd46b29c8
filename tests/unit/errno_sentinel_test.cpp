// A call that reports nothing leaves errno exactly as it was. For every entry
// point, random arguments from the domains below (where the function makes no
// report of its own) must leave a sentinel in errno. This is what catches a
// platform call (expl, ldexpl, powl, logl, log1pl) writing ERANGE behind the
// library's back on an underflowing or overflowing intermediate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "../../fuzz/entry_points.hpp"
#include "../support/bits.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

using kestrix_harness::binaries;
using kestrix_harness::binary;
using kestrix_harness::unaries;
using kestrix_harness::unary;

// The accuracy tables' stream, with a random sign on top.
class rng : public sample_stream {
 public:
  using sample_stream::sample_stream;
  // Both bounds are magnitudes, lo the smaller, so the values cover [-hi, -lo] and [lo, hi] and
  // leave out the gap around zero.
  long double signed_log_uniform(long double lo, long double hi) {
    long double x = log_uniform(lo, hi);
    // The sign comes from the low bit of one further draw, and negation is exact, so the magnitude
    // stays as log_uniform gave it.
    return (next() & 1) ? -x : x;
  }
  // Any 80-bit pattern, the encodings the x87 unit rejects included.
  long double any_pattern() {
    // Drawn in a statement of its own: two next() calls in one argument list have no fixed order,
    // and the patterns would then depend on the compiler. The 16 bits are the sign and the 15-bit
    // exponent field.
    std::uint16_t se = static_cast<std::uint16_t>(next());
    return from_bits(se, next());
  }
};

// Bounds both hypot arguments: two of this size give 2^16382.5, still below LDBL_MAX, which is
// just under 2^16384, so the true result cannot overflow.
const long double big = 0x1p16382L;  // LDBL_MAX / 2, about 5.9e4931

// A negative non-integer: -(k + f), k in [0, kmax], f in [0.01, 0.99].
long double negative_non_integer(rng& g, unsigned kmax) {
  // The 1ULL makes the sum 64 bits wide, so kmax itself can be drawn and the divisor cannot wrap
  // to zero. With kmax = 1700 the results reach down to about -1700.99.
  long double k = static_cast<long double>(g.next() % (kmax + 1ULL));
  // The 0.01 margin keeps the value off the poles at the integers. Even k = 2^20 takes only 21 of
  // the 64 significand bits, so the sum cannot round to an integer.
  return -(k + g.uniform(0.01L, 0.99L));
}

// One row of the table and one test. The generators are plain function pointers, so a row's
// lambdas cannot capture anything.
struct domain {
  // Compared by content with the names in the entry point tables; several rows may share one
  // function.
  const char* function;
  // Printed in failures and also hashed into the seed, so rewording a label changes the arguments
  // drawn for its row.
  const char* label;
  long double (*x)(rng&);
  // Null for one-argument functions; y is then passed over in the call and in the message.
  long double (*y)(rng&);  // two-argument functions
};

// Where each function reports nothing: finite arguments away from poles,
// overflow and the subnormal results of the final check.
const domain domains[] = {
    {"acosh", "[1, LDBL_MAX]", [](rng& g) { return g.log_uniform(1, ld_max()); }, nullptr},
    {"acosh", "[1, 2]", [](rng& g) { return g.uniform(1, 2); }, nullptr},
    {"asinh", "+-[LDBL_MIN, LDBL_MAX]", [](rng& g) { return g.signed_log_uniform(ld_min(), ld_max()); }, nullptr},
    {"atanh", "+-[LDBL_MIN, 0.5)", [](rng& g) { return g.signed_log_uniform(ld_min(), 0.4999L); }, nullptr},
    {"atanh", "+-(1 - 2^-k), k in [1, 62]",
     [](rng& g) {
       // Choosing the exponent at random spreads the points evenly over the scales of distance
       // from 1: a factor 1.5 with exponent -3 gives 1 - 0.1875 = 0.8125. The smallest distance,
       // 2^-62, is still representable below 1, so x never rounds to the pole.
       long double x = 1 - std::ldexp(g.uniform(1, 2), -static_cast<int>(1 + g.next() % 62));
       return (g.next() & 1) ? -x : x;
     },
     nullptr},
    {"cbrt", "any finite", [](rng& g) { return g.any_finite(); }, nullptr},
    {"erf", "+-[LDBL_MIN, LDBL_MAX]", [](rng& g) { return g.signed_log_uniform(ld_min(), ld_max()); }, nullptr},
    {"erf", "[-7, 7]", [](rng& g) { return g.uniform(-7, 7); }, nullptr},
    {"erfc", "[-LDBL_MAX, 106.5]",
     [](rng& g) { return (g.next() & 1) ? -g.log_uniform(ld_true_min(), ld_max()) : g.log_uniform(ld_true_min(), 106.5L); },
     nullptr},
    {"erfc", "[0.5, 106.5]", [](rng& g) { return g.uniform(0.5L, 106.5L); }, nullptr},
    // Past the subnormal band erfc is +0: rounded to zero, not reported.
    {"erfc", "[106.8, 110]", [](rng& g) { return g.uniform(106.8L, 110); }, nullptr},
    {"erfc", "[110, LDBL_MAX]", [](rng& g) { return g.log_uniform(110, ld_max()); }, nullptr},
    {"expm1", "+-[LDBL_MIN, 11356)", [](rng& g) { return g.signed_log_uniform(ld_min(), 11355.99L); }, nullptr},
    {"expm1", "[-11356, -11300]", [](rng& g) { return g.uniform(-11356, -11300); }, nullptr},
    {"expm1", "[-LDBL_MAX, -11356]", [](rng& g) { return -g.log_uniform(11356, ld_max()); }, nullptr},
    {"lgamma", "(0, 1e4928]", [](rng& g) { return g.log_uniform(ld_true_min(), 1e4928L); }, nullptr},
    {"lgamma", "negative non-integers to -2^20", [](rng& g) { return negative_non_integer(g, 1u << 20); }, nullptr},
    {"lgamma", "[-0.5, -2^-16445]", [](rng& g) { return -g.log_uniform(ld_true_min(), 0.5L); }, nullptr},
    {"tgamma", "[2^-16383, 1754]", [](rng& g) { return g.log_uniform(0x1p-16383L, 1754); }, nullptr},
    {"tgamma", "negative non-integers to -1700", [](rng& g) { return negative_non_integer(g, 1700); }, nullptr},
    {"tgamma", "[-0.5, -2^-16383]", [](rng& g) { return -g.log_uniform(0x1p-16383L, 0.5L); }, nullptr},
    {"log1p", "(-1, -LDBL_MIN]", [](rng& g) { return -g.log_uniform(ld_min(), 1 - 0x1p-64L); }, nullptr},
    {"log1p", "[LDBL_MIN, LDBL_MAX]", [](rng& g) { return g.log_uniform(ld_min(), ld_max()); }, nullptr},
    {"trunc", "any finite", [](rng& g) { return g.any_finite(); }, nullptr},
    {"round", "any finite", [](rng& g) { return g.any_finite(); }, nullptr},
    {"lround", "+-[2^-16445, 2^62]", [](rng& g) { return g.signed_log_uniform(ld_true_min(), 0x1p62L); }, nullptr},
    {"llround", "+-[2^-16445, 2^62]", [](rng& g) { return g.signed_log_uniform(ld_true_min(), 0x1p62L); }, nullptr},
    {"copysign", "any patterns", [](rng& g) { return g.any_pattern(); }, [](rng& g) { return g.any_pattern(); }},
    {"fmax", "any patterns", [](rng& g) { return g.any_pattern(); }, [](rng& g) { return g.any_pattern(); }},
    {"fmin", "any patterns", [](rng& g) { return g.any_pattern(); }, [](rng& g) { return g.any_pattern(); }},
    {"hypot", "+-[2^-16445, LDBL_MAX / 2]", [](rng& g) { return g.signed_log_uniform(ld_true_min(), big); },
     [](rng& g) { return g.signed_log_uniform(ld_true_min(), big); }},
    {"hypot", "a NaN and a finite value", [](rng&) { return ld_qnan(); }, [](rng& g) { return g.any_finite(); }},
    {"nextafter", "finite x below LDBL_MAX, finite y",
     [](rng& g) { long double x = g.any_finite(); return std::fabs(x) == ld_max() ? 1.0L : x; },
     [](rng& g) { return g.any_finite(); }},
    {"nexttoward", "finite x below LDBL_MAX, finite y",
     [](rng& g) { long double x = g.any_finite(); return std::fabs(x) == ld_max() ? 1.0L : x; },
     [](rng& g) { return g.any_finite(); }},
};

// Holds the function under test in the pointer that fits its argument count; both stay null when
// the name is unknown.
struct call_target {
  long double (*f1)(long double) = nullptr;
  long double (*f2)(long double, long double) = nullptr;
};

// Searches both tables to the end without stopping at a match, so a name listed twice would
// resolve to its last entry.
call_target find(const char* name) {
  call_target t;
  std::size_t n;
  const unary* us = unaries(&n);
  for (std::size_t i = 0; i < n; ++i)
    if (std::string(us[i].name) == name) t.f1 = us[i].fn;
  // Overwrites n with the length of the second table, so the first loop has to be finished by now.
  const binary* bs = binaries(&n);
  for (std::size_t i = 0; i < n; ++i)
    if (std::string(bs[i].name) == name) t.f2 = bs[i].fn;
  return t;
}

class errno_sentinel_test : public ::testing::TestWithParam<domain> {};

// Runs one row: resolves the function, then makes 20000 calls and checks errno after each.
TEST_P(errno_sentinel_test, leaves_errno_untouched) {
  const domain& d = GetParam();
  call_target t = find(d.function);
  // Must be fatal, since the loop would otherwise call through a null f2.
  ASSERT_TRUE(t.f1 || t.f2) << d.function << " has no entry point";
  // Seeding from function and label gives each row its own stream, whatever other rows run or in
  // what order. std::hash is implementation-defined, so another standard library may draw other
  // arguments.
  rng g(0x5e471e1ULL ^ std::hash<std::string>()(std::string(d.function) + d.label));
  unsigned leaks = 0;
  for (int i = 0; i < 20000; ++i) {
    // x is fully drawn before y, which keeps the pairs reproducible.
    long double x = d.x(g), y = d.y ? d.y(g) : 0;
    int err;
    long double r = with_errno([&] { return t.f1 ? t.f1(x) : t.f2(x, y); }, &err);
    // The increment is reached only on a leak and yields the old count, so just the first leak is
    // described: three leaks give one detailed message here and the total 3 below.
    if (err != errno_sentinel && leaks++ == 0)
      ADD_FAILURE() << d.function << " over " << d.label << ": errno " << errno_name(err) << " (" << err
                    << ") at x = " << describe(x) << (d.y ? ", y = " + describe(y) : std::string())
                    << ", result " << describe(r);
  }
  EXPECT_EQ(leaks, 0u) << "calls that wrote errno, of 20000";
}

// Test names may hold only letters, digits and underscores, which rules out the labels; the index
// keeps rows of one function apart, as in acosh_0 and acosh_1. Inserting a row renumbers those
// after it.
std::string domain_name(const ::testing::TestParamInfo<domain>& info) {
  return std::string(info.param.function) + "_" + std::to_string(info.index);
}

// ValuesIn copies the rows, which is harmless as they hold only pointers to literals and
// functions.
INSTANTIATE_TEST_SUITE_P(domains, errno_sentinel_test, ::testing::ValuesIn(domains), domain_name);

}  // namespace
}  // namespace kestrix_test
