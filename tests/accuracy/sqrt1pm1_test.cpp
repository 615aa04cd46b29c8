// sqrt1pm1(x) = sqrt(1 + x) - 1, the library-internal helper of asinh, on
// both of its forms: expm1(log1p(x)/2) for |x| <= 0.75 (asinh reaches only
// [2^-31.5, 0.25) of it) and sqrt(1 + x) - 1 beyond, against MPFR.
#include <gtest/gtest.h>
#include <kestrix/math/special_functions/sqrt1pm1.hpp>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

int ref_sqrt1pm1(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) {
  mpfr_add_ui(r, x, 1, m);  // exact at working precision
  mpfr_sqrt(r, r, m);
  return mpfr_sub_ui(r, r, 1, m);
}

long double sqrt1pm1(long double x) {
  return kestrix::math::sqrt1pm1(x, kestrix::math::policies::normalised_policy());
}

// Bounds: the maxima of 100000-sample runs, rounded up a little. Just above
// 0.75 the roundings of 1 + x and of its root, each half an ulp of a number
// above 1, amount to several ulps of a result near 0.3.
struct band {
  const char* label;
  long double lo, hi;
  double bound_ulps;
};

TEST(sqrt1pm1, both_forms_within_bound_of_mpfr) {
  const band bands[] = {
      {"sqrt form (-1, -0.75)", -1 + 0x1p-20L, -0.75L - 0x1p-60L, 1.0},
      {"expm1/log1p form [-0.75, -2^-40]", -0.75L, -0x1p-40L, 3.6},
      {"expm1/log1p form [2^-40, 0.75]", 0x1p-40L, 0.75L, 3.6},
      {"sqrt form (0.75, 2^20]", 0.75L + 0x1p-60L, 0x1p20L, 3.5},
  };
  for (const band& b : bands) {
    sample_stream s(range_seed("sqrt1pm1", b.label));
    mpfr_t exact;
    mpfr_init2(exact, working_precision);
    double worst = 0;
    long double worst_x = 0;
    for (int i = 0; i < 5000; ++i) {
      long double x = (b.lo < 0) ? -s.log_uniform(-b.hi, -b.lo) : s.log_uniform(b.lo, b.hi);
      evaluate_reference(ref_sqrt1pm1, x, 0, exact);
      double e = ulp_error(sqrt1pm1(x), exact);
      if (e > worst) {
        worst = e;
        worst_x = x;
      }
    }
    mpfr_clear(exact);
    EXPECT_LE(worst, b.bound_ulps) << b.label << ": worst at " << describe(worst_x);
    std::printf("[ measured ] %-10s %-34s max %.3f ulp\n", "sqrt1pm1", b.label, worst);
  }
}

// The threshold itself takes the expm1/log1p form; the sqrt form starts just
// above it in magnitude. Both sides agree with the exact value to a few ulps.
TEST(sqrt1pm1, threshold_0_75) {
  mpfr_t exact;
  mpfr_init2(exact, working_precision);
  for (long double x : {0.75L, 0.75L + 0x1p-63L, -0.75L, -0.75L - 0x1p-64L}) {
    evaluate_reference(ref_sqrt1pm1, x, 0, exact);
    EXPECT_LE(ulp_error(sqrt1pm1(x), exact), 3.6) << describe(x);
  }
  mpfr_clear(exact);
}

}  // namespace
}  // namespace kestrix_test
