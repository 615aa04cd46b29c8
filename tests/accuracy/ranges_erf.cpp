// Accuracy ranges of erf and erfc: each interval of the method, the
// tiny-argument formula, the reflections for negative arguments, and erfc's
// tail up to 110 through its subnormal band.
//
// The references are computed here with MPFR arithmetic rather than by
// mpfr_erf/mpfr_erfc, which take from 0.1 to several ms per value between 3
// and 20. Both forms below have no cancellation; erf_reference_test checks
// them against mpfr_erf and mpfr_erfc.
//   |z| < 4.5: erf(z) = (2/sqrt(pi)) e^(-z^2) sum_n z (2z^2)^n / (1*3*...*(2n+1)),
//              a series of positive terms; erfc = 1 - erf, which loses at most
//              32 of the 128 bits (erfc(4.5) ~ 2e-10).
//   |z| >= 4.5: erfc(z) = e^(-z^2)/sqrt(pi) / (z + (1/2)/(z + 1/(z + (3/2)/(z + ...)))),
//              Laplace's continued fraction, evaluated from a fixed depth
//              1200/z^2 + 24 (below 1e-30 relative from 4.5 on); erf = 1 - erfc.
// Negative arguments by erf(-z) = -erf(z) and erfc(-z) = 2 - erfc(z).
#include <kestrix/math.h>
#include <math.h>

#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

constexpr mpfr_prec_t reference_precision = 128;

struct scratch {
  mpfr_t v;
  scratch() { mpfr_init2(v, reference_precision); }
  ~scratch() { mpfr_clear(v); }
};

// erf(z) for 0 <= z < 4.5 by the positive series.
void erf_series(mpfr_ptr out, mpfr_srcptr z) {
  scratch z2, term, sum, k;
  mpfr_sqr(z2.v, z, MPFR_RNDN);
  mpfr_mul_2ui(k.v, z2.v, 1, MPFR_RNDN);  // 2 z^2
  mpfr_set(term.v, z, MPFR_RNDN);
  mpfr_set(sum.v, z, MPFR_RNDN);
  double z2d = mpfr_get_d(z2.v, MPFR_RNDN);
  for (unsigned long n = 1;; ++n) {
    mpfr_mul(term.v, term.v, k.v, MPFR_RNDN);
    mpfr_div_ui(term.v, term.v, 2 * n + 1, MPFR_RNDN);
    mpfr_add(sum.v, sum.v, term.v, MPFR_RNDN);
    if (mpfr_zero_p(term.v)) break;
    if (static_cast<double>(n) > z2d &&
        mpfr_get_exp(term.v) < mpfr_get_exp(sum.v) - static_cast<mpfr_exp_t>(reference_precision) - 4)
      break;
  }
  mpfr_neg(z2.v, z2.v, MPFR_RNDN);
  mpfr_exp(z2.v, z2.v, MPFR_RNDN);
  mpfr_mul(sum.v, sum.v, z2.v, MPFR_RNDN);
  mpfr_const_pi(term.v, MPFR_RNDN);
  mpfr_sqrt(term.v, term.v, MPFR_RNDN);
  mpfr_div(sum.v, sum.v, term.v, MPFR_RNDN);
  mpfr_mul_2ui(out, sum.v, 1, MPFR_RNDN);
}

// erfc(z) for z >= 4.5 by the continued fraction.
void erfc_fraction(mpfr_ptr out, mpfr_srcptr z) {
  scratch t, a;
  double zd = mpfr_get_d(z, MPFR_RNDN);
  unsigned long depth = static_cast<unsigned long>(1200 / (zd * zd)) + 24;
  mpfr_set(t.v, z, MPFR_RNDN);
  for (unsigned long n = depth; n >= 1; --n) {
    mpfr_ui_div(a.v, n, t.v, MPFR_RNDN);
    mpfr_div_2ui(a.v, a.v, 1, MPFR_RNDN);
    mpfr_add(t.v, z, a.v, MPFR_RNDN);
  }
  mpfr_sqr(a.v, z, MPFR_RNDN);
  mpfr_neg(a.v, a.v, MPFR_RNDN);
  mpfr_exp(a.v, a.v, MPFR_RNDN);
  mpfr_div(a.v, a.v, t.v, MPFR_RNDN);
  mpfr_const_pi(t.v, MPFR_RNDN);
  mpfr_sqrt(t.v, t.v, MPFR_RNDN);
  mpfr_div(out, a.v, t.v, MPFR_RNDN);
}

const long double fraction_from = 4.5L;

// erf(|z|) or erfc(|z|), whichever is formed directly, into out; returns
// true when out holds erfc.
bool erf_or_erfc_of_abs(mpfr_ptr out, mpfr_srcptr z) {
  scratch a;
  mpfr_abs(a.v, z, MPFR_RNDN);
  if (mpfr_cmp_ld(a.v, fraction_from) < 0) {
    erf_series(out, a.v);
    return false;
  }
  erfc_fraction(out, a.v);
  return true;
}

int ref_erf(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) {
  if (mpfr_nan_p(x) || mpfr_inf_p(x) || mpfr_zero_p(x)) return mpfr_erf(r, x, m);
  scratch v;
  if (erf_or_erfc_of_abs(v.v, x)) mpfr_ui_sub(v.v, 1, v.v, MPFR_RNDN);
  if (mpfr_sgn(x) < 0) mpfr_neg(v.v, v.v, MPFR_RNDN);
  return mpfr_set(r, v.v, m);
}

int ref_erfc(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) {
  if (mpfr_nan_p(x) || mpfr_inf_p(x) || mpfr_zero_p(x)) return mpfr_erfc(r, x, m);
  scratch v;
  if (!erf_or_erfc_of_abs(v.v, x)) mpfr_ui_sub(v.v, 1, v.v, MPFR_RNDN);
  if (mpfr_sgn(x) < 0) mpfr_ui_sub(v.v, 2, v.v, MPFR_RNDN);
  return mpfr_set(r, v.v, m);
}

// The double nearest 1e-10, the switch to the two-term formula, and the
// long double just below it.
const long double tiny_limit = 1e-10;
const long double below_tiny_limit = nextafterl(tiny_limit, 0);

// MPFR's own functions, for re-checking worst cases at higher precision.
int check_erf(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_erf(r, x, m); }
int check_erfc(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_erfc(r, x, m); }

// Path changes, both signs: the two-term formula below 1e-10 (a double), the
// interval edges 0.5, 1.5, 2.5, 4.5, erf's end at 6.4f and erfc's at 110;
// erf's result is subnormal below LDBL_MIN sqrt(pi)/2; erfc's reflections
// switch at -0.5. In erfc's tail e^(-s) turns subnormal at s = 16382 ln 2
// (z = 0xd.51ef7fb3310fa19p+3) and zero near 16446 ln 2; erfc itself is
// subnormal from 106.535891703228409906 and rounds to zero from
// 106.743878936258912375.
std::vector<long double> erf_thresholds() {
  std::vector<long double> v;
  for (long double t : {static_cast<long double>(1e-10), 0.5L, 1.5L, 2.5L, 4.5L, static_cast<long double>(6.4f),
                        110.0L, 0xe.2dfc48da77b553dp-16386L, 0xd.51ef7fb3310fa19p+3L, 0xd.589703388bea3dp+3L,
                        0xd.5126065b720a4e9p+3L, 0xd.57cddb32ed4a1d7p+3L}) {
    v.push_back(t);
    v.push_back(-t);
  }
  return v;
}

}  // namespace

std::vector<function_entry> erf_functions() {
  return {
      {"erf", 1, kestrix_erfl, ::erfl, nullptr, nullptr, ref_erf, false,
       {
           {"tiny [2^-16445, 1e-10)", 0x1p-16445L, below_tiny_limit, sampling::log_uniform, 100000, 1.3},
           {"[1e-10, 0.5)", tiny_limit, 0.5L, sampling::uniform, 100000, 1.7},
           {"[0.5, 1.5)", 0.5L, 1.5L, sampling::uniform, 100000, 3},
           {"[1.5, 2.5)", 1.5L, 2.5L, sampling::uniform, 100000, 0.7},
           {"[2.5, 4.5)", 2.5L, 4.5L, sampling::uniform, 100000, 0.6},
           {"[4.5, 6.4f)", 4.5L, 6.4f, sampling::uniform, 100000, 0.6},
           {"negative [-6.5, -1e-10]", -6.5L, -tiny_limit, sampling::uniform, 100000, 2.7},
       },
       erf_thresholds(), check_erf},
      {"erfc", 1, kestrix_erfcl, ::erfcl, nullptr, nullptr, ref_erfc, false,
       {
           {"tiny [2^-16445, 1e-10)", 0x1p-16445L, below_tiny_limit, sampling::log_uniform, 100000, 0.6},
           {"[1e-10, 0.5)", tiny_limit, 0.5L, sampling::uniform, 100000, 2.3},
           {"[0.5, 1.5)", 0.5L, 1.5L, sampling::uniform, 100000, 4.95},
           {"[1.5, 2.5)", 1.5L, 2.5L, sampling::uniform, 100000, 4.4},
           {"[2.5, 4.5)", 2.5L, 4.5L, sampling::uniform, 100000, 4.75},
           {"[4.5, 30)", 4.5L, 30.0L, sampling::uniform, 100000, 4.55},
           {"tail [30, 110]", 30.0L, 110.0L, sampling::uniform, 100000, 4.75},
           {"subnormal band [106.5, 106.8]", 106.5L, 106.8L, sampling::uniform, 100000, 4.5},
           {"1 + erf(-z) on [-0.5, 0)", -0.5L, -tiny_limit, sampling::uniform, 100000, 1.1},
           {"2 - erfc(-z) on [-10, -0.5)", -10.0L, -0.5L, sampling::uniform, 100000, 1.7},
       },
       erf_thresholds(), check_erfc},
  };
}

}  // namespace kestrix_test
