// The evaluators' operation order, checked against an MPFR emulation that
// rounds every step to 64 bits in the order the method fixes. The cases are
// picked where that order and plain Horner differ in the last bit, so a
// change of order fails here.
#include <kestrix/math/tools/rational.hpp>
#include <mpfr.h>

#include <cstdint>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

namespace kt = kestrix::math::tools;

struct m64 {
  mpfr_t v;
  m64() { mpfr_init2(v, 64); }
  explicit m64(long double x) {
    mpfr_init2(v, 64);
    mpfr_set_ld(v, x, MPFR_RNDN);
  }
  ~m64() { mpfr_clear(v); }
  long double get() const { return mpfr_get_ld(v, MPFR_RNDN); }
};

// Horner in x2 over the coefficients a[start], a[start + 2], ... from the top.
long double chain(const long double* a, int n, int start, long double x2) {
  int top = start;
  while (top + 2 < n) top += 2;
  m64 acc(a[top]), xx(x2), c;
  for (int k = top - 2; k >= start; k -= 2) {
    mpfr_mul(acc.v, acc.v, xx.v, MPFR_RNDN);
    mpfr_set_ld(c.v, a[k], MPFR_RNDN);
    mpfr_add(acc.v, acc.v, c.v, MPFR_RNDN);
  }
  return acc.get();
}

long double second_order(const long double* a, int n, long double z) {
  m64 mz(z), x2;
  mpfr_mul(x2.v, mz.v, mz.v, MPFR_RNDN);
  long double e = chain(a, n, 0, x2.get());
  m64 o(chain(a, n, 1, x2.get())), me(e);
  mpfr_mul(o.v, o.v, mz.v, MPFR_RNDN);
  mpfr_add(o.v, o.v, me.v, MPFR_RNDN);
  return o.get();
}

long double plain_horner(const long double* a, int n, long double z) {
  m64 acc(a[n - 1]), mz(z), c;
  for (int k = n - 2; k >= 0; --k) {
    mpfr_mul(acc.v, acc.v, mz.v, MPFR_RNDN);
    mpfr_set_ld(c.v, a[k], MPFR_RNDN);
    mpfr_add(acc.v, acc.v, c.v, MPFR_RNDN);
  }
  return acc.get();
}

template <int N> long double eval(const long double* a, long double z) {
  long double t[N];
  for (int k = 0; k < N; ++k) t[k] = a[k];
  return kt::evaluate_polynomial(t, z);
}

template <int N> void check_polynomial_order() {
  sample_stream rng(0x5eed0000 + N);
  int discriminating = 0;
  for (int trial = 0; trial < 20000 && discriminating < 50; ++trial) {
    long double a[N];
    for (int k = 0; k < N; ++k) a[k] = rng.uniform(-2, 2);
    long double z = rng.uniform(-1.5L, 1.5L);
    long double want = second_order(a, N, z);
    if (same_bits(want, plain_horner(a, N, z))) continue;
    ++discriminating;
    EXPECT_BITS((eval<N>(a, z)), want) << "N = " << N << ", z = " << describe(z);
  }
  EXPECT_EQ(discriminating, 50) << "too few cases where the order shows, N = " << N;
}

TEST(evaluate_polynomial, second_order_horner_6_to_9) {
  check_polynomial_order<6>();
  check_polynomial_order<7>();
  check_polynomial_order<8>();
  check_polynomial_order<9>();
}

TEST(evaluate_polynomial, seven_terms_at_one_sums_even_then_odd) {
  // At z = 1: E = ((a6 + a4) + a2) + a0 and O = (a5 + a3) + a1, then E + O.
  // E = 1 + 2^-64 rounds to 1, then O = 2^-64 is lost again; left to right
  // the two small terms meet first and 1 + 2^-63 survives.
  const long double a[7] = {1.0L, 0x1p-64L, 0x1p-64L, 0, 0, 0, 0};
  long double want = second_order(a, 7, 1.0L);
  EXPECT_BITS(kt::evaluate_polynomial(a, 1.0L), want);
  EXPECT_FALSE(same_bits(want, plain_horner(a, 7, 1.0L)));
}

// Direct branch at z <= 1, reversed Horner in 1/z above.
long double rational_emulated(const long double* a, const std::uint64_t* b, long double z) {
  m64 num, den, mz(z), c, w;
  bool direct = z <= 1;
  if (!direct) {
    mpfr_ui_div(w.v, 1, mz.v, MPFR_RNDN);
  }
  mpfr_set_ld(num.v, a[direct ? 16 : 0], MPFR_RNDN);
  mpfr_set_ui(den.v, 0, MPFR_RNDN);
  mpfr_set_uj(den.v, b[direct ? 16 : 0], MPFR_RNDN);
  for (int i = 1; i <= 16; ++i) {
    int k = direct ? 16 - i : i;
    mpfr_mul(num.v, num.v, direct ? mz.v : w.v, MPFR_RNDN);
    mpfr_set_ld(c.v, a[k], MPFR_RNDN);
    mpfr_add(num.v, num.v, c.v, MPFR_RNDN);
    mpfr_mul(den.v, den.v, direct ? mz.v : w.v, MPFR_RNDN);
    mpfr_set_uj(c.v, b[k], MPFR_RNDN);
    mpfr_add(den.v, den.v, c.v, MPFR_RNDN);
  }
  mpfr_div(num.v, num.v, den.v, MPFR_RNDN);
  return num.get();
}

TEST(evaluate_rational, branch_at_one_and_order) {
  sample_stream rng(0x5eed0017);
  long double a[17];
  std::uint64_t b[17];
  for (int k = 0; k < 17; ++k) {
    a[k] = rng.uniform(0.5L, 4);
    b[k] = (rng.next() >> 20) | 1;
  }
  b[16] = ~std::uint64_t(0);  // 2^64 - 1 converts without rounding
  const long double just_above_one = 1 + 0x1p-63L;
  EXPECT_BITS(kt::evaluate_rational(a, b, 1.0L), rational_emulated(a, b, 1.0L));
  EXPECT_BITS(kt::evaluate_rational(a, b, just_above_one), rational_emulated(a, b, just_above_one));
  for (int i = 0; i < 2000; ++i) {
    long double z = rng.log_uniform(1e-3L, 1e3L);
    EXPECT_BITS(kt::evaluate_rational(a, b, z), rational_emulated(a, b, z)) << describe(z);
  }
  // At z = 1 both forms add the same terms, in opposite orders: with a term
  // of 1 and sixteen of 2^-64, 1 first absorbs each small one (a tie, to
  // even), while the small ones first add up to 2^-60. So z = 1 shows which
  // form it takes, whatever the random coefficients above happen to give.
  long double c[17];
  std::uint64_t ones[17];
  for (int k = 0; k < 17; ++k) {
    c[k] = 0x1p-64L;
    ones[k] = 1;
  }
  c[16] = 1;
  EXPECT_BITS(kt::evaluate_rational(c, ones, 1.0L), rational_emulated(c, ones, 1.0L));
}

}  // namespace
}  // namespace kestrix_test
