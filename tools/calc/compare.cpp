#include "compare.hpp"

#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "ulp.hpp"

namespace kestrix_calc {
namespace {

struct mpfr_number {
  mpfr_t v;
  explicit mpfr_number(mpfr_prec_t p) { mpfr_init2(v, p); }
  ~mpfr_number() { mpfr_clear(v); }
  mpfr_number(const mpfr_number&) = delete;
  mpfr_number& operator=(const mpfr_number&) = delete;
};

constexpr double no_figure = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// An MPFR value of at most 64 bits in the format's range as binary80; a NaN
// as the library's quiet NaN with MPFR's sign (copysign gives -NaN), not as
// the unit's default NaN that the conversion would make.
long double binary80_of(mpfr_srcptr v) {
  if (mpfr_nan_p(v)) return mpfr_signbit(v) ? -__builtin_nanl("") : __builtin_nanl("");
  return mpfr_get_ld(v, MPFR_RNDN);
}

// f(x, y) rounded once to binary80: MPFR rounds correctly at rop's 64 bits
// within the format's exponent range, and mpfr_subnormalize, given that
// rounding's ternary value, rounds a subnormal result to its fewer bits
// without a second rounding.
long double rounded_once(exact_fn f, mpfr_srcptr x, mpfr_srcptr y) {
  const mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
  mpfr_number r(64);
  mpfr_set_emin(kestrix_test::binary80_emin);
  mpfr_set_emax(kestrix_test::binary80_emax);
  int inex = f(r.v, x, y, MPFR_RNDN);
  inex = mpfr_check_range(r.v, inex, MPFR_RNDN);
  mpfr_subnormalize(r.v, inex, MPFR_RNDN);
  mpfr_set_emin(old_emin);
  mpfr_set_emax(old_emax);
  return binary80_of(r.v);
}

}  // namespace

outcome evaluate(const function_info& f, const implementation& side, long double x, long double y) {
  outcome o;
  o.present = side.present();
  if (!o.present) return o;
  errno = 0;
  if (f.kind == result_kind::integer) {
    o.integer = true;
    o.integer_value = side.i1(x);
    o.err = errno;
    o.value = static_cast<long double>(o.integer_value);
    return o;
  }
  o.value = (f.arity == 1) ? side.f1(x) : side.f2(x, y);
  o.err = errno;
  return o;
}

comparison compare(const function_info& f, long double x, long double y) {
  comparison c;
  c.library = evaluate(f, f.library, x, y);
  c.platform = evaluate(f, f.platform, x, y);
  mpfr_number mx(64), my(64), exact(kestrix_test::working_precision);
  mpfr_set_ld(mx.v, x, MPFR_RNDN);  // exact: 64 bits, and any exponent of the format
  mpfr_set_ld(my.v, y, MPFR_RNDN);
  f.exact(exact.v, mx.v, my.v, MPFR_RNDN);
  c.exact.present = true;
  if (f.kind == result_kind::integer) {
    // The exact integer, or none where it is no long long (a NaN, an
    // infinity, a magnitude from 2^63 up): then the value itself is shown.
    const bool fits = mpfr_number_p(exact.v) && mpfr_fits_slong_p(exact.v, MPFR_RNDN);
    c.exact.value = binary80_of(exact.v);  // an integral binary80 value
    c.exact.integer = fits;
    c.exact.integer_value = fits ? mpfr_get_si(exact.v, MPFR_RNDN) : 0;
    c.exact.ulps = fits ? 0 : no_figure;
    for (outcome* side : {&c.library, &c.platform}) {
      if (!side->present) continue;
      // Both integers below 2^63 in magnitude: the difference is exact in
      // the 64-bit significand.
      side->ulps = fits ? static_cast<double>(std::fabs(static_cast<long double>(side->integer_value) -
                                                        static_cast<long double>(c.exact.integer_value)))
                        : infinite;
    }
    return c;
  }
  c.exact.value = rounded_once(f.exact, mx.v, my.v);
  c.exact.ulps = kestrix_test::ulp_error(c.exact.value, exact.v);
  for (outcome* side : {&c.library, &c.platform})
    if (side->present) side->ulps = kestrix_test::ulp_error(side->value, exact.v);
  return c;
}

}  // namespace kestrix_calc
