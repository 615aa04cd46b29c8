// The gamma family's tables against MPFR, and log-gamma near its zeros on the
// negative axis, where only an absolute bound is meaningful.
//
// The Lanczos tables are read as stored: the sums are instantiated here for
// `probe`, a wrapper of long double whose make_big_value records each element
// as its table is built, so a mistyped or misplaced coefficient in the header
// shows in the formulas evaluated at 256 bits below.
#include <gtest/gtest.h>
#include <kestrix/math.h>
#include <kestrix/math/tools/big_constant.hpp>

#include <cmath>
#include <vector>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

struct probe {
  long double v;
  probe() : v(0) {}
  probe(long double x) : v(x) {}  // NOLINT: implicit, as a floating type converts
};
probe operator+(probe a, probe b) { return a.v + b.v; }
probe operator-(probe a, probe b) { return a.v - b.v; }
probe operator*(probe a, probe b) { return a.v * b.v; }
probe operator/(probe a, probe b) { return a.v / b.v; }
probe operator-(probe a) { return -a.v; }
probe& operator-=(probe& a, probe b) { return a = a - b; }
probe& operator+=(probe& a, probe b) { return a = a + b; }
probe& operator/=(probe& a, probe b) { return a = a / b; }
bool operator<=(probe a, probe b) { return a.v <= b.v; }
bool operator<(probe a, probe b) { return a.v < b.v; }
bool operator>=(probe a, probe b) { return a.v >= b.v; }
bool operator>(probe a, probe b) { return a.v > b.v; }
bool operator==(probe a, probe b) { return a.v == b.v; }

std::vector<long double>& recorded() {
  static std::vector<long double> v;
  return v;
}

}  // namespace
}  // namespace kestrix_test

namespace kestrix {
namespace math {
namespace tools {
template <>
kestrix_test::probe make_big_value<kestrix_test::probe>(long double value, const char*, big_value_is_native,
                                                        big_value_is_extended) {
  kestrix_test::recorded().push_back(value);
  return value;
}
}  // namespace tools
}  // namespace math
}  // namespace kestrix

// lgamma_small_imp calls the platform's logl through tools::platform_logl,
// with the argument's words from tools::detail::slot_now; for probe they are
// these (the arguments that build the tables never reach them).
namespace kestrix {
namespace math {
namespace tools {
kestrix_test::probe platform_logl(const kestrix_test::probe& z) { return ::logl(z.v); }
namespace detail {
// The words of a platform call's argument: for probe the value itself.
kestrix_test::probe slot_now(const kestrix_test::probe& z) { return z; }
}  // namespace detail
}  // namespace tools
}  // namespace math
}  // namespace kestrix

#include <kestrix/math/special_functions/gamma/factorials.hpp>
#include <kestrix/math/special_functions/gamma/lanczos.hpp>
#include <kestrix/math/special_functions/gamma/lgamma_small.hpp>
#include <kestrix/math/policies/policy.hpp>

namespace kestrix_test {
namespace {

using kestrix::math::lanczos::lanczos17m64;

struct mp {
  mpfr_t v;
  mp() { mpfr_init2(v, working_precision); }
  explicit mp(long double x) : mp() { mpfr_set_ld(v, x, MPFR_RNDN); }
  ~mp() { mpfr_clear(v); }
  mp(const mp&) = delete;
  mp& operator=(const mp&) = delete;
};

// The stored tables in the order the sums build them.
struct lanczos_tables {
  std::vector<long double> num, num_scaled, d1, d2;
};

const lanczos_tables& stored() {
  static const lanczos_tables t = [] {
    // The load-time initializer for probe has built them already, in this
    // order; the calls make sure of it either way.
    lanczos17m64::lanczos_sum(probe(1));
    lanczos17m64::lanczos_sum_expG_scaled(probe(1));
    lanczos17m64::lanczos_sum_near_1(probe(1));
    lanczos17m64::lanczos_sum_near_2(probe(1));
    const std::vector<long double>& r = recorded();
    lanczos_tables s;
    if (r.size() >= 66) {
      s.num.assign(r.begin(), r.begin() + 17);
      s.num_scaled.assign(r.begin() + 17, r.begin() + 34);
      s.d1.assign(r.begin() + 34, r.begin() + 50);
      s.d2.assign(r.begin() + 50, r.end());
    }
    return s;
  }();
  return t;
}

// N(z) / (z (z + 1) ... (z + 15)) at working precision.
void lanczos_ratio(const std::vector<long double>& num, mpfr_srcptr z, mpfr_ptr out) {
  mp n, d, t;
  mpfr_set_ui(n.v, 0, MPFR_RNDN);
  for (int i = 16; i >= 0; --i) {
    mpfr_mul(n.v, n.v, z, MPFR_RNDN);
    mpfr_set_ld(t.v, num[i], MPFR_RNDN);
    mpfr_add(n.v, n.v, t.v, MPFR_RNDN);
  }
  mpfr_set_ui(d.v, 1, MPFR_RNDN);
  for (int k = 0; k < 16; ++k) {
    mpfr_add_ui(t.v, z, k, MPFR_RNDN);
    mpfr_mul(d.v, d.v, t.v, MPFR_RNDN);
  }
  mpfr_div(out, n.v, d.v, MPFR_RNDN);
}

// |a - b| / |b|.
double relative(mpfr_srcptr a, mpfr_srcptr b) {
  mp e;
  mpfr_sub(e.v, a, b, MPFR_RNDN);
  mpfr_div(e.v, e.v, b, MPFR_RNDN);
  return std::fabs(mpfr_get_d(e.v, MPFR_RNDN));
}

TEST(lanczos, tables_are_recorded_whole) {
  const lanczos_tables& t = stored();
  ASSERT_GE(recorded().size(), 66u);
  EXPECT_EQ(t.num.size(), 17u);
  EXPECT_EQ(t.d2.size(), 16u);
}

// Gamma(z) = L(z) zgh^(z - 1/2) e^-zgh and, with the scaled numerator,
// L(z) e^-g zgh^(z - 1/2) e^-(z - 1/2), at 1, 2, 1/2 and 10, and at 100 and
// 1000, where the leading coefficients num[16] and num[15] dominate.
TEST(lanczos, stored_coefficients_reproduce_gamma) {
  const lanczos_tables& t = stored();
  ASSERT_EQ(t.num.size(), 17u);
  for (long double x : {1.0L, 2.0L, 0.5L, 10.0L, 100.0L, 1000.0L}) {
    mp z(x), zgh, p, l, ls, g, exact;
    mpfr_set_d(g.v, lanczos17m64::g(), MPFR_RNDN);
    mpfr_add(zgh.v, z.v, g.v, MPFR_RNDN);
    mpfr_sub_d(zgh.v, zgh.v, 0.5, MPFR_RNDN);
    mpfr_sub_d(p.v, z.v, 0.5, MPFR_RNDN);
    mpfr_pow(p.v, zgh.v, p.v, MPFR_RNDN);  // zgh^(z - 1/2)
    mpfr_gamma(exact.v, z.v, MPFR_RNDN);

    lanczos_ratio(t.num, z.v, l.v);
    mpfr_mul(l.v, l.v, p.v, MPFR_RNDN);
    mp e;
    mpfr_neg(e.v, zgh.v, MPFR_RNDN);
    mpfr_exp(e.v, e.v, MPFR_RNDN);
    mpfr_mul(l.v, l.v, e.v, MPFR_RNDN);
    double rel = relative(l.v, exact.v);
    EXPECT_LE(rel, 2e-20) << "Gamma(" << static_cast<double>(x) << ") from num";

    lanczos_ratio(t.num_scaled, z.v, ls.v);
    mpfr_mul(ls.v, ls.v, p.v, MPFR_RNDN);
    mpfr_set_ld(e.v, 0.5L - x, MPFR_RNDN);
    mpfr_exp(e.v, e.v, MPFR_RNDN);
    mpfr_mul(ls.v, ls.v, e.v, MPFR_RNDN);
    double rel_scaled = relative(ls.v, exact.v);
    // Each scaled entry carries its own rounding to 64 bits (up to 2.7e-20
    // relative) on top of the approximation's error.
    EXPECT_LE(rel_scaled, 3e-20) << "Gamma(" << static_cast<double>(x) << ") from the scaled num";
    std::printf("[ measured ] Lanczos Gamma(%g): relative %.2e (num), %.2e (scaled)\n", static_cast<double>(x), rel,
                rel_scaled);
  }
}

// The sums as compiled (long double, the integer denominators included)
// against the stored numerators over the exact rising product.
TEST(lanczos, sums_in_extended_precision_match_the_stored_ratio) {
  const lanczos_tables& t = stored();
  ASSERT_EQ(t.num.size(), 17u);
  for (long double x : {0.125L, 0.5L, 1.0L, 2.0L, 10.0L, 100.0L, 1e4L, 1e30L}) {
    mp z(x), r, got;
    lanczos_ratio(t.num, z.v, r.v);
    mpfr_set_ld(got.v, lanczos17m64::lanczos_sum(x), MPFR_RNDN);
    EXPECT_LE(relative(got.v, r.v), 1e-18) << "lanczos_sum(" << static_cast<double>(x) << ")";
    lanczos_ratio(t.num_scaled, z.v, r.v);
    mpfr_set_ld(got.v, lanczos17m64::lanczos_sum_expG_scaled(x), MPFR_RNDN);
    EXPECT_LE(relative(got.v, r.v), 1e-18) << "lanczos_sum_expG_scaled(" << static_cast<double>(x) << ")";
  }
  EXPECT_BITS(lanczos17m64::lanczos_sum(ld_inf()), t.num[16]);
  EXPECT_BITS(lanczos17m64::lanczos_sum_expG_scaled(ld_inf()), t.num_scaled[16]);
}

// near_1(dz) = L(1 + dz)/L(1) - 1 and near_2(dz) = L(2 + dz)/L(2) - 1.
TEST(lanczos, shifted_sums_match_the_ratio_of_sums) {
  const lanczos_tables& t = stored();
  ASSERT_EQ(t.num.size(), 17u);
  for (int base : {1, 2}) {
    mp b, lb;
    mpfr_set_ui(b.v, base, MPFR_RNDN);
    lanczos_ratio(t.num, b.v, lb.v);
    for (long double dz : {0.5L, 0.1L, 1e-3L, -0.25L}) {
      mp z(dz), l, got;
      mpfr_add_ui(z.v, z.v, base, MPFR_RNDN);
      lanczos_ratio(t.num, z.v, l.v);
      mpfr_div(l.v, l.v, lb.v, MPFR_RNDN);
      mpfr_sub_ui(l.v, l.v, 1, MPFR_RNDN);
      long double s = base == 1 ? lanczos17m64::lanczos_sum_near_1(dz) : lanczos17m64::lanczos_sum_near_2(dz);
      mpfr_set_ld(got.v, s, MPFR_RNDN);
      EXPECT_LE(relative(got.v, l.v), 1e-18) << "near " << base << ", dz = " << static_cast<double>(dz);
    }
  }
  EXPECT_BITS(lanczos17m64::lanczos_sum_near_1(0.0L), 0.0L);
  EXPECT_BITS(lanczos17m64::lanczos_sum_near_2(-0.0L), 0.0L);
}

// The stored P and Q of lgamma_small_imp's three sets, A, B, C: built here by
// one argument in each interval, after the Lanczos tables built at load.
struct small_set {
  std::vector<long double> P, Q;
  long double Y;
  long double lo, hi;  // the interval
  int form;            // 0: x = z - 2, prefix (z - 2)(z + 1); 1: x = z - 1; 2: x = 2 - z
};

const std::vector<small_set>& small_sets() {
  static const std::vector<small_set> sets = [] {
    std::vector<small_set> v = {{{}, {}, 0.158963680267333984375L, 2, 3, 0},
                                {{}, {}, 0.52815341949462890625L, 1, 1.5L, 1},
                                {{}, {}, 0.452017307281494140625L, 1.5L, 2, 2}};
    const unsigned sizes[3][2] = {{7, 8}, {7, 7}, {6, 7}};
    const long double at[3] = {2.5L, 1.25L, 1.75L};
    typedef std::integral_constant<int, 64> tag;
    for (int i = 0; i < 3; ++i) {
      std::size_t before = recorded().size();
      probe z(at[i]);
      kestrix::math::detail::lgamma_small_imp(z, z - probe(1), z - probe(2), tag(),
                                              kestrix::math::policies::normalised_policy(), lanczos17m64());
      const std::vector<long double>& r = recorded();
      if (r.size() != before + sizes[i][0] + sizes[i][1]) return std::vector<small_set>();
      v[i].P.assign(r.begin() + before, r.begin() + before + sizes[i][0]);
      v[i].Q.assign(r.begin() + before + sizes[i][0], r.end());
    }
    return v;
  }();
  return sets;
}

// Evaluated at 256 bits, prefix (Y + P(x)/Q(x)) matches log Gamma to about
// 7e-21 relative over each interval, up to its zeros; with the coefficients
// as stored (rounded to 64 bits) the worst is 8.3e-21, at 1.5.
TEST(lgamma_small, stored_forms_match_log_gamma) {
  const std::vector<small_set>& sets = small_sets();
  ASSERT_EQ(sets.size(), 3u);
  for (const small_set& set : sets) {
    std::vector<long double> zs;
    for (int j = 1; j < 2000; ++j) zs.push_back(set.lo + (set.hi - set.lo) * j / 2000);
    for (int k = 2; k <= 60; ++k) {
      if (set.lo == 1) zs.push_back(1 + std::ldexp(1.0L, -k));
      if (set.hi == 2) zs.push_back(2 - std::ldexp(1.0L, -k));
      if (set.lo == 2) zs.push_back(2 + std::ldexp(1.0L, -k));
    }
    if (set.form == 1) zs.push_back(1.5L);
    double worst = 0;
    long double worst_z = 0;
    for (long double zv : zs) {
      mp z(zv), x, prefix, t, p, q, exact;
      int sign;
      if (set.form == 0) mpfr_sub_ui(x.v, z.v, 2, MPFR_RNDN);
      else if (set.form == 1) mpfr_sub_ui(x.v, z.v, 1, MPFR_RNDN);
      else mpfr_ui_sub(x.v, 2, z.v, MPFR_RNDN);
      mpfr_sub_ui(prefix.v, z.v, 2, MPFR_RNDN);
      mpfr_add_si(t.v, z.v, set.form == 0 ? 1 : -1, MPFR_RNDN);
      mpfr_mul(prefix.v, prefix.v, t.v, MPFR_RNDN);
      mpfr_set_ui(p.v, 0, MPFR_RNDN);
      for (std::size_t i = set.P.size(); i-- > 0;) {
        mpfr_mul(p.v, p.v, x.v, MPFR_RNDN);
        mpfr_set_ld(t.v, set.P[i], MPFR_RNDN);
        mpfr_add(p.v, p.v, t.v, MPFR_RNDN);
      }
      mpfr_set_ui(q.v, 0, MPFR_RNDN);
      for (std::size_t i = set.Q.size(); i-- > 0;) {
        mpfr_mul(q.v, q.v, x.v, MPFR_RNDN);
        mpfr_set_ld(t.v, set.Q[i], MPFR_RNDN);
        mpfr_add(q.v, q.v, t.v, MPFR_RNDN);
      }
      mpfr_div(p.v, p.v, q.v, MPFR_RNDN);
      mpfr_set_ld(t.v, set.Y, MPFR_RNDN);
      mpfr_add(p.v, p.v, t.v, MPFR_RNDN);
      mpfr_mul(p.v, p.v, prefix.v, MPFR_RNDN);
      mpfr_lgamma(exact.v, &sign, z.v, MPFR_RNDN);
      double rel = relative(p.v, exact.v);
      if (rel > worst) {
        worst = rel;
        worst_z = zv;
      }
    }
    std::printf("[ measured ] lgamma_small on (%g, %g): relative %.2e at %s\n", static_cast<double>(set.lo),
                static_cast<double>(set.hi), worst, describe(worst_z).c_str());
    EXPECT_LE(worst, 9e-21) << describe(worst_z);
  }
}

TEST(factorials, each_entry_is_n_factorial_rounded_to_nearest) {
  mpfr_t f;
  mpfr_init2(f, 1400);  // 170! has 1016 bits: exact
  for (unsigned n = 0; n <= 170; ++n) {
    mpfr_fac_ui(f, n, MPFR_RNDN);
    EXPECT_BITS(kestrix::math::unchecked_factorial<long double>(n), round_to_binary80(f)) << n << "!";
  }
  mpfr_clear(f);
}

// log|Gamma| on (-20, -2): the reflection subtracts log Gamma(-z) and
// log|z sin(pi z)| from log pi, so near the two zeros of each interval the
// result keeps only an absolute accuracy. Measured in units of 2^-64 over
// uniform points and over points clustered at each zero found by bisection.
TEST(lgamma_negative_zeros, absolute_error_is_bounded) {
  auto exact_at = [](long double x, mpfr_ptr out) {
    mp mx(x);
    int sign;
    mpfr_lgamma(out, &sign, mx.v, MPFR_RNDN);
  };
  std::vector<long double> xs;
  sample_stream s(0x7a65726f73ULL);
  for (int i = 0; i < 20000; ++i) xs.push_back(s.uniform(-20, -2));
  // Zeros: sign changes of log|Gamma| in (-k, -k + 1) on either side of the
  // midpoint (the interval's maximum of |1/Gamma| is near it).
  unsigned zeros = 0;
  for (int k = 3; k <= 20; ++k) {
    for (int side = 0; side < 2; ++side) {
      long double lo = side ? -k + 0.5L : -k, hi = side ? -k + 1 : -k + 0.5L;
      mp a, b;
      exact_at(nextafterl(lo, 0), a.v);
      exact_at(nextafterl(hi, -100), b.v);
      if (mpfr_sgn(a.v) == mpfr_sgn(b.v)) continue;
      long double l = nextafterl(lo, 0), h = nextafterl(hi, -100);
      for (int it = 0; it < 200; ++it) {
        long double m = l + (h - l) / 2;
        if (m == l || m == h) break;
        mp v;
        exact_at(m, v.v);
        if (mpfr_sgn(v.v) == mpfr_sgn(a.v)) l = m;
        else h = m;
      }
      ++zeros;
      long double x = l;
      for (int j = 0; j < 64; ++j) {
        xs.push_back(x);
        x = nextafterl(x, -100);
      }
      for (int j = 0; j < 200; ++j) {
        long double d = s.log_uniform(0x1p-62L, 0x1p-6L);
        long double y = (j & 1) ? l + d : l - d;
        if (y > -k && y < -k + 1) xs.push_back(y);
      }
    }
  }
  EXPECT_GE(zeros, 20u);  // two in each of (-3, -2) ... while resolvable
  double worst = 0;
  long double worst_x = 0;
  for (long double x : xs) {
    mp e, got;
    exact_at(x, e.v);
    mpfr_set_ld(got.v, kestrix_lgammal(x), MPFR_RNDN);
    mpfr_sub(got.v, got.v, e.v, MPFR_RNDN);
    double err = std::fabs(mpfr_get_d(got.v, MPFR_RNDN)) * 0x1p64;
    if (err > worst) {
      worst = err;
      worst_x = x;
    }
  }
  std::printf("[ measured ] lgamma on (-20, -2): %u zeros, %zu points, absolute error max %.2f x 2^-64 at %s\n",
              zeros, xs.size(), worst, describe(worst_x).c_str());
  // A few ulp of log Gamma(-z) (up to 2^-59 at 42 = log 19!): 97.6 measured.
  EXPECT_LE(worst, 128.0) << describe(worst_x);
}

}  // namespace
}  // namespace kestrix_test
