// Accuracy ranges of the elementary family: the inverse hyperbolic functions
// on each branch of their methods and both signs, the cube root over all
// binades and both iteration forms, the hypotenuse over wide exponent spreads
// and near overflow and underflow, and next-value stepping, bit for bit.
// Each bound is the larger of the maxima measured over the default samples,
// over 400000 samples of a different seed and at the range's worst known case
// (worst_cases.csv), rounded up a little: what the method reaches, so a longer
// run (KESTRIX_ACCURACY_SCALE) holds too and a wrong branch or constant fails.
#include <kestrix/math.h>
#include <float.h>
#include <math.h>
#include <stdlib.h>

#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

int ref_acosh(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_acosh(r, x, m); }
int ref_asinh(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_asinh(r, x, m); }
int ref_atanh(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_atanh(r, x, m); }
int ref_cbrt(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_cbrt(r, x, m); }
int ref_hypot(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_hypot(r, x, y, m); }

// One binary80 step of x toward y, formed exactly at working precision: the
// spacing at x's exponent (2^-16445 throughout the subnormals and the lowest
// normal binade), halved where a normal power of two steps toward zero; the
// rounding to binary80 then only turns LDBL_MAX + spacing into an infinity.
int ref_nextafter(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) {
  if (mpfr_nan_p(x) || mpfr_nan_p(y)) {
    mpfr_set_nan(r);
    return 0;
  }
  int c = mpfr_cmp(x, y);
  if (c == 0) return mpfr_set(r, x, m);
  bool up = c < 0;
  if (mpfr_inf_p(x)) {  // toward the finite range: the largest finite value
    mpfr_set_ld(r, 1.18973149535723176502e+4932L, m);
    if (mpfr_sgn(x) < 0) mpfr_neg(r, r, m);
    return 0;
  }
  long e = mpfr_zero_p(x) ? -16381 : mpfr_get_exp(x);  // x = f 2^e, f in [0.5, 1)
  if (e < -16381) e = -16381;
  long step = e - 64;
  bool toward_zero = !mpfr_zero_p(x) && (up == (mpfr_sgn(x) < 0));
  if (toward_zero && e > -16381) {
    mpfr_t p;
    mpfr_init2(p, 64);
    mpfr_set_ui_2exp(p, 1, e - 1, MPFR_RNDN);
    if (mpfr_cmpabs(x, p) == 0) --step;
    mpfr_clear(p);
  }
  mpfr_t s;
  mpfr_init2(s, 64);
  mpfr_set_ui_2exp(s, 1, step, MPFR_RNDN);
  int inex = up ? mpfr_add(r, x, s, m) : mpfr_sub(r, x, s, m);
  mpfr_clear(s);
  return inex;
}

long double powtwo(int e) { return ldexpl(1.0L, e); }

// 1 + y with y spread over the binades of [lo, hi).
template <int LoExp, int HiExp> void one_plus(sample_stream& s, long double* x, long double*) {
  *x = 1 + s.log_uniform(powtwo(LoExp), powtwo(HiExp));
}

// x anywhere in the finite range, y = x 2^k with |k| up to 80 and a mantissa
// of its own: ratios from negligible to comparable, in either order.
void wide_spread(sample_stream& s, long double* x, long double* y) {
  *x = s.log_uniform(powtwo(-16300), powtwo(16300));
  int k = static_cast<int>(s.next() % 161) - 80;
  *y = ldexpl(s.uniform(0.5L, 1.0L), k) * *x;
  if (s.next() & 1) *x = -*x;
  if (s.next() & 1) { long double t = *x; *x = *y; *y = t; }
}

void near_overflow(sample_stream& s, long double* x, long double* y) {
  *x = s.log_uniform(powtwo(16370), 1.18973149535723176502e+4932L);
  *y = s.log_uniform(powtwo(16340), 1.18973149535723176502e+4932L);
}

void near_underflow(sample_stream& s, long double* x, long double* y) {
  *x = s.log_uniform(powtwo(-16445), powtwo(-16370));
  *y = s.log_uniform(powtwo(-16445), powtwo(-16370));
}

// Any finite x toward any finite y, either sign.
void any_pair(sample_stream& s, long double* x, long double* y) {
  *x = s.any_finite();
  *y = s.any_finite();
}

// The subnormals and the lowest binades (the scaled step below 2^-16317),
// toward a random side.
void low_binades(sample_stream& s, long double* x, long double* y) {
  *x = s.log_uniform(powtwo(-16445), powtwo(-16300));
  if (s.next() & 1) *x = -*x;
  *y = (s.next() & 1) ? 1.0L : -1.0L;
}

// Powers of two and their neighbours toward zero and away, every binade.
void powers_of_two(sample_stream& s, long double* x, long double* y) {
  int e = static_cast<int>(s.next() % 32828) - 16445;
  *x = powtwo(e);
  if (s.next() & 1) *x = nextafterl(*x, 0.0L);
  if (s.next() & 1) *x = -*x;
  *y = (s.next() & 1) ? 0.0L : 2 * *x;
}

std::vector<accuracy_range> next_ranges() {
  std::vector<accuracy_range> v = {
      {"any finite x toward any finite y", 0, 0, sampling::uniform, 20000, 0},
      {"subnormals and lowest binades", 0, 0, sampling::uniform, 20000, 0},
      {"powers of two, toward zero and away", 0, 0, sampling::uniform, 20000, 0},
      {"[LDBL_MAX / 2, LDBL_MAX] toward +-inf", 0x1p16383L, 1.18973149535723176502e+4932L, sampling::uniform, 5000, 0,
       -__builtin_infl(), __builtin_infl(), sampling::uniform},
  };
  v[0].generate = any_pair;
  v[1].generate = low_binades;
  v[2].generate = powers_of_two;
  v[3].generate = [](sample_stream& s, long double* x, long double* y) {
    *x = s.uniform(0x1p16383L, 1.18973149535723176502e+4932L);
    if (s.next() & 1) *x = -*x;
    *y = (s.next() & 1) ? __builtin_infl() : -__builtin_infl();
  };
  return v;
}

}  // namespace

std::vector<function_entry> elementary_functions() {
  const long double re = 0xb.504f333f9de6484p-35L;  // root_epsilon, 2^-31.5
  const long double fre = 0x9.837f0518db8a96fp-19L;  // forth_root_epsilon, 2^-15.75
  const long double big = 1.18973149535723176502e+4932L;

  std::vector<accuracy_range> acosh_ranges = {
      {"series 1 + [2^-63, 2^-31.5)", 0, 0, sampling::uniform, 20000, 1.6},
      {"log1p branch 1 + [2^-31.5, 0.5)", 0, 0, sampling::uniform, 20000, 3.05},
      {"log branch [1.5, 2^31.5]", 1.5L, 1 / re, sampling::log_uniform, 20000, 2.4},
      {"log + ln2 (2^31.5, LDBL_MAX]", 1 / re, big, sampling::log_uniform, 20000, 1.4},
  };
  acosh_ranges[0].generate = one_plus<-63, -32>;
  acosh_ranges[0].contains = [](long double x, long double) { return x - 1 >= 0x1p-63L && x - 1 <= 0x1p-32L; };
  acosh_ranges[1].generate = [](sample_stream& s, long double* x, long double*) {
    *x = 1 + s.log_uniform(0xb.504f333f9de6484p-35L, 0.4999999999L);
  };
  acosh_ranges[1].contains = [](long double x, long double) {
    return x - 1 >= 0xb.504f333f9de6484p-35L && x - 1 <= 0.4999999999L;
  };

  std::vector<accuracy_range> asinh_ranges = {
      {"x itself (2^-16000, 2^-31.5)", 0x1p-16000L, re, sampling::log_uniform, 10000, 0.5},
      {"series [2^-31.5, 2^-15.75)", re, fre, sampling::log_uniform, 20000, 0.8},
      {"sqrt1pm1 branch [2^-15.75, 0.5)", fre, 0.5L, sampling::log_uniform, 20000, 3.0},
      {"log branch [0.5, 2^31.5]", 0.5L, 1 / re, sampling::log_uniform, 20000, 4},
      {"log + ln2 (2^31.5, LDBL_MAX]", 1 / re, big, sampling::log_uniform, 20000, 1.4},
      {"negative series (-2^-15.75, -2^-31.5]", -fre, -re, sampling::log_uniform, 10000, 0.8},
      {"negative sqrt1pm1 branch (-0.5, -2^-15.75]", -0.5L, -fre, sampling::log_uniform, 10000, 3.0},
      {"negative log branch [-2^31.5, -0.5]", -1 / re, -0.5L, sampling::log_uniform, 10000, 4.1},
      {"negative log + ln2 [-LDBL_MAX, -2^31.5)", -big, -1 / re, sampling::log_uniform, 10000, 1.4},
  };

  std::vector<accuracy_range> atanh_ranges = {
      {"x itself (2^-16000, 2^-31.5)", 0x1p-16000L, re, sampling::log_uniform, 10000, 0.5},
      {"series [2^-31.5, 2^-15.75)", re, fre, sampling::log_uniform, 20000, 0.8},
      {"log1p difference [2^-15.75, 0.5)", fre, 0.5L, sampling::log_uniform, 20000, 2.9},
      {"quotient [0.5, 1)", 0.5L, 1 - 0x1p-64L, sampling::uniform, 20000, 1.7},
      {"quotient near 1: 1 - [2^-64, 2^-2]", 0, 0, sampling::uniform, 20000, 1.5},
      {"negative series (-2^-15.75, -2^-31.5]", -fre, -re, sampling::log_uniform, 10000, 0.8},
      {"negative log1p difference (-0.5, -2^-15.75]", -0.5L, -fre, sampling::log_uniform, 10000, 2.95},
      {"negative quotient (-1, -0.5]", -1 + 0x1p-64L, -0.5L, sampling::uniform, 10000, 1.7},
      {"negative near -1: -1 + [2^-64, 2^-2]", 0, 0, sampling::uniform, 10000, 1.65},
  };
  atanh_ranges[4].generate = [](sample_stream& s, long double* x, long double*) {
    *x = 1 - s.log_uniform(0x1p-64L, 0.25L);
  };
  atanh_ranges[4].contains = [](long double x, long double) { return x >= 0.75L && x <= 1 - 0x1p-64L; };
  atanh_ranges[8].generate = [](sample_stream& s, long double* x, long double*) {
    *x = -1 + s.log_uniform(0x1p-64L, 0.25L);
  };
  atanh_ranges[8].contains = [](long double x, long double) { return x >= -1 + 0x1p-64L && x <= -0.75L; };

  std::vector<accuracy_range> cbrt_ranges = {
      {"[0.5, 8]", 0.5L, 8.0L, sampling::uniform, 20000, 3.5},
      {"product form [LDBL_MIN, 2^16380)", 0x1p-16382L, 0x1p16380L, sampling::log_uniform, 20000, 3.5},
      {"difference form [2^16380, LDBL_MAX]", 0x1p16380L, big, sampling::log_uniform, 20000, 1.1},
      {"subnormals [2^-16445, LDBL_MIN)", 0x1p-16445L, 0x1p-16382L, sampling::log_uniform, 20000, 3.0},
      {"negative [-LDBL_MAX, -LDBL_MIN]", -big, -0x1p-16382L, sampling::log_uniform, 20000, 3.5},
  };

  std::vector<accuracy_range> hypot_ranges = {
      {"[2^-64, 2^64] both", 0x1p-64L, 0x1p64L, sampling::log_uniform, 20000, 2.05, 0x1p-64L, 0x1p64L,
       sampling::log_uniform},
      {"[1, 2] both", 1.0L, 2.0L, sampling::uniform, 20000, 2, 1.0L, 2.0L, sampling::uniform},
      {"wide exponent spreads, up to 2^80", 0, 0, sampling::uniform, 20000, 2.05},
      {"near overflow", 0, 0, sampling::uniform, 20000, 2.05},
      {"near underflow, subnormal results", 0, 0, sampling::uniform, 20000, 2.05},
  };
  hypot_ranges[2].generate = wide_spread;
  hypot_ranges[2].contains = [](long double x, long double y) {
    long double a = fabsl(x), b = fabsl(y);
    if (!(a >= 0x1p-16381L && b >= 0x1p-16381L && a <= LDBL_MAX && b <= LDBL_MAX)) return false;
    return abs(ilogbl(a) - ilogbl(b)) <= 81;
  };
  hypot_ranges[3].generate = near_overflow;
  hypot_ranges[3].contains = [](long double x, long double y) {
    return x >= powtwo(16370) && x <= 1.18973149535723176502e+4932L && y >= powtwo(16340) &&
           y <= 1.18973149535723176502e+4932L;
  };
  hypot_ranges[4].generate = near_underflow;
  hypot_ranges[4].contains = [](long double x, long double y) {
    return x >= powtwo(-16445) && x <= powtwo(-16370) && y >= powtwo(-16445) && y <= powtwo(-16370);
  };

  // Path changes. acosh: the series below 1 + root_epsilon, log1p below 1.5,
  // log beyond, log + ln2 above 1/root_epsilon. asinh and atanh: x itself
  // below root_epsilon, the series below forth_root_epsilon, then log1p (or
  // the log1p difference) below 0.5; asinh's last term 1/(4x^2) underflows
  // from 2^8191 on, atanh overflows within 2^-63 of +-1. cbrt: every power of
  // two changes the exponent remainder; the scaling shifts while |e/3| < 64
  // (2^-193 < x < 2^191) and the difference form starts at 2^16380.
  const long double inv_re = 1 / re;
  std::vector<long double> acosh_at = {1, 1 + re, 1.5L, inv_re, big};
  std::vector<long double> odd_at;
  for (long double t : {re, fre, 0.5L, inv_re, 0x1p8191L, 0x1p-16000L, big, 1 - 0x1p-63L, 0.75L}) {
    odd_at.push_back(t);
    odd_at.push_back(-t);
  }
  std::vector<long double> cbrt_at;
  for (int e : {-16445, -16400, -16383, -16382, -16381, -193, -192, -191, -190, -3, -2, -1, 0, 1, 2, 3, 189, 190,
                191, 192, 193, 16379, 16380, 16381, 16383}) {
    cbrt_at.push_back(powtwo(e));
    cbrt_at.push_back(-powtwo(e));
  }
  // hypot, as ratios y/x: below 2^-63 the result is x itself; at 1 the
  // arguments exchange.
  std::vector<long double> hypot_at = {0x1p-63L, 1};

  return {
      {"acosh", 1, kestrix_acoshl, ::acoshl, nullptr, nullptr, ref_acosh, false, acosh_ranges, acosh_at},
      {"asinh", 1, kestrix_asinhl, ::asinhl, nullptr, nullptr, ref_asinh, false, asinh_ranges, odd_at},
      {"atanh", 1, kestrix_atanhl, ::atanhl, nullptr, nullptr, ref_atanh, false, atanh_ranges, odd_at},
      {"cbrt", 1, kestrix_cbrtl, ::cbrtl, nullptr, nullptr, ref_cbrt, false, cbrt_ranges, cbrt_at},
      {"hypot", 2, nullptr, nullptr, kestrix_hypotl, ::hypotl, ref_hypot, false, hypot_ranges, hypot_at},
      {"nextafter", 2, nullptr, nullptr, kestrix_nextafterl, ::nextafterl, ref_nextafter, true, next_ranges()},
      {"nexttoward", 2, nullptr, nullptr, kestrix_nexttowardl, ::nexttowardl, ref_nextafter, true, next_ranges()},
  };
}

}  // namespace kestrix_test
