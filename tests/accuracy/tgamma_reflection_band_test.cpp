// tgamma from -1754.55 down to -1766, where the reflection's product
// Gamma(-x) x sin(pi x) overflows although Gamma(x) is representable: next to
// each pole a normal or subnormal value, a zero only where Gamma(x) rounds to
// zero. Each case against MPFR: the error within the range's bound (ulps, or
// units of 2^-16445 for subnormal values), the value's class (zero, subnormal,
// normal) and sign those of the correctly rounded Gamma(x), +0 for a zero,
// and errno ERANGE for a zero or subnormal result, untouched for a normal one.
// The bits of these arguments are the step-by-step model's (tests/model).
#include <gtest/gtest.h>
#include <kestrix/math.h>
#include <math.h>

#include <cfloat>
#include <vector>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

int ref_tgamma(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_gamma(r, x, m); }

long double stepped(long double x, int k) {
  for (; k > 0; --k) x = nextafterl(x, LDBL_MAX);
  for (; k < 0; ++k) x = nextafterl(x, -LDBL_MAX);
  return x;
}

const char* class_of(long double v) {
  if (v == 0) return "zero";
  return fabsl(v) < LDBL_MIN ? "subnormal" : "normal";
}

std::vector<long double> cases() {
  std::vector<long double> v = {
      -0xd.b51999c5a713abap+7L,  // -1754.550001...: the last product below LDBL_MAX
      -0xd.b51999c5a713abbp+7L,  // the first that overflows
      -0xd.b718c066b352e21p+7L,  // minus the last x with a finite Gamma(x): the product overflows
      -0xd.b718c066b352e22p+7L,  // Gamma(-x) itself overflows from here on
      -0xd.b7fffffffffffffp+7L,  // an ulp above -1756: a normal Gamma
      -1757.5L,                  // halfway between poles: a subnormal
      -1762.5L,                  // halfway, rounds to zero
      stepped(-1765, -4),        // the lowest nonzero result below -1765 (2^-16445)
      stepped(-1765, -8),        // rounds to zero
      stepped(-1766, 1),         // zero beside the pole -1766 from above
      stepped(-1766, -1),        // zero from -1766 on without computing
      -1766.5L,
  };
  // Beside each pole -1755 ... -1765, an ulp and 2^-40 away on either side.
  for (int n = 1755; n <= 1765; ++n)
    for (long double x : {stepped(-n, 1), stepped(-n, -1), -n + 0x1p-40L, -n - 0x1p-40L}) v.push_back(x);
  return v;
}

TEST(tgamma_reflection_band, value_class_sign_and_errno_against_mpfr) {
  const function_entry* f = find_function("tgamma");
  ASSERT_NE(f, nullptr);
  const accuracy_range* band = nullptr;
  for (const accuracy_range& r : f->ranges)
    if (in_range(r, 1, -1757.5L, 0) && r.hi < -1754.5L) band = &r;
  ASSERT_NE(band, nullptr) << "no accuracy range for tgamma below -1754.55";
  mpfr_t exact;
  mpfr_init2(exact, working_precision);
  for (long double x : cases()) {
    SCOPED_TRACE(describe(x));
    int err = 0;
    const long double got = with_errno([&] { return kestrix_tgammal(x); }, &err);
    evaluate_reference(ref_tgamma, x, 0, exact);
    const long double rounded = round_to_binary80(exact);
    EXPECT_LE(ulp_error(got, exact), band->bound_ulps) << "gave " << describe(got);
    EXPECT_STREQ(class_of(got), class_of(rounded)) << "gave " << describe(got) << ", Gamma " << describe(rounded);
    if (got == 0) {
      EXPECT_BITS(got, 0.0L);
      EXPECT_ERRNO(err, ERANGE);
    } else {
      EXPECT_EQ(signbit(got), signbit(rounded)) << "gave " << describe(got);
      EXPECT_ERRNO(err, fabsl(got) < LDBL_MIN ? ERANGE : errno_unchanged);
    }
  }
  mpfr_clear(exact);
}

}  // namespace
}  // namespace kestrix_test
