// The erf and erfc references of ranges_erf.cpp (a positive series below 4.5,
// a continued fraction above, reflections for negative arguments) agree with
// MPFR's own mpfr_erf and mpfr_erfc to far more than 64 bits, on both sides
// of every switch, including the subnormal band of erfc.
#include <gtest/gtest.h>

#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

// Relative difference in bits of agreement: -log2(|a - b| / |b|).
double agreement_bits(mpfr_srcptr a, mpfr_srcptr b) {
  mpfr_t d;
  mpfr_init2(d, working_precision);
  mpfr_sub(d, a, b, MPFR_RNDN);
  if (mpfr_zero_p(d)) {
    mpfr_clear(d);
    return 1e9;
  }
  mpfr_div(d, d, b, MPFR_RNDN);
  mpfr_abs(d, d, MPFR_RNDN);
  mpfr_log2(d, d, MPFR_RNDN);
  double bits = -mpfr_get_d(d, MPFR_RNDN);
  mpfr_clear(d);
  return bits;
}

TEST(erf_reference, agrees_with_mpfr_erf_and_erfc) {
  const function_entry* erf = find_function("erf");
  const function_entry* erfc = find_function("erfc");
  ASSERT_NE(erf, nullptr);
  ASSERT_NE(erfc, nullptr);
  const long double points[] = {
      0x1p-16445L, 1e-300L, 1e-10L, 0.125L, 0.49L, 0.5L, 0.9L, 1.5L, 2.2L, 3.1L, 4.4999L, 4.5L, 4.6L,
      5.9L, 6.4L, 9.75L, 14.2L, 26.5L, 55.0L, 88.8L, 106.6L, 106.75L, 109.0L,
  };
  mpfr_t mine, theirs, x;
  mpfr_init2(mine, working_precision);
  mpfr_init2(theirs, working_precision);
  mpfr_init2(x, 64);
  for (long double p : points) {
    for (long double z : {p, -p}) {
      mpfr_set_ld(x, z, MPFR_RNDN);
      evaluate_reference(erf->reference, z, 0, mine);
      mpfr_erf(theirs, x, MPFR_RNDN);
      EXPECT_GT(agreement_bits(mine, theirs), 90) << "erf at " << static_cast<double>(z);
      evaluate_reference(erfc->reference, z, 0, mine);
      mpfr_erfc(theirs, x, MPFR_RNDN);
      EXPECT_GT(agreement_bits(mine, theirs), 90) << "erfc at " << static_cast<double>(z);
    }
  }
  mpfr_clear(mine);
  mpfr_clear(theirs);
  mpfr_clear(x);
}

}  // namespace
}  // namespace kestrix_test
