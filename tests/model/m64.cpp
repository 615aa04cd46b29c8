// The binary80 steps of the models in MPFR: 64-bit precision, each result
// brought into the x87 exponent range with gradual underflow. MPFR has no NaN
// payloads, so a NaN is carried by its ten bytes; where an operand is a NaN
// (any encoding the unit treats as one) the x87 unit itself decides the
// result, since that rule (the quieted operand, the larger significand of
// two) belongs to the unit and not to any method. An operation that creates
// a NaN from numbers gives the unit's default NaN.
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "../support/x87.hpp"
#include "model.hpp"
#include "x87_unit.hpp"

namespace kestrix_model {
namespace {

// The x87 exponent range in MPFR's convention (value = 0.f 2^e, f in
// [0.5, 1)): LDBL_TRUE_MIN = 2^-16445 has e = -16444, LDBL_MAX < 2^16384.
constexpr mpfr_exp_t x87_emin = -16444;
constexpr mpfr_exp_t x87_emax = 16384;

using kestrix_test::from_bits;
using kestrix_test::to_bits;
using kestrix_test::x87_bits;

// The unit's default NaN (invalid operation): sign set, quiet bit only.
long double default_nan() { return from_bits(0xffff, 0xc000000000000000ULL); }

class range_scope {
 public:
  range_scope() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(x87_emin);
    mpfr_set_emax(x87_emax);
  }
  ~range_scope() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }

 private:
  mpfr_exp_t emin_, emax_;
};

}  // namespace

void m64::init() {
  static_assert(sizeof limb_ * 8 >= 64, "one limb holds the significand");
  mpfr_custom_init(limb_, 64);
  mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, 64, limb_);
}

m64::m64() { init(); }

m64::m64(long double v) : raw_(v), has_raw_(true) {
  init();
  x87_bits f = to_bits(v);
  unsigned e = f.se & 0x7fff;
  bool neg = (f.se & 0x8000) != 0;
  bool integer_bit = (f.m >> 63) != 0;
  if (e == 0x7fff && f.m == 0x8000000000000000ULL) {
    mpfr_set_inf(v_, neg ? -1 : 1);
  } else if (e == 0x7fff || (e != 0 && !integer_bit)) {
    // NaNs, and the encodings the unit rejects as operands (unnormals,
    // pseudo-infinities, pseudo-NaNs), which it treats as NaNs.
    mpfr_set_nan(v_);
  } else if (f.m == 0) {
    mpfr_set_zero(v_, neg ? -1 : 1);
  } else {
    // Exponent field 0 reads as 1: denormals, and pseudo-denormals, whose
    // integer bit makes them the normal value of that exponent.
    long shift = static_cast<long>(e == 0 ? 1 : e) - 16383 - 63;
    mpfr_set_ui_2exp(v_, static_cast<unsigned long>(f.m), shift, MPFR_RNDN);  // 64 bits: exact
    if (neg) mpfr_neg(v_, v_, MPFR_RNDN);
  }
}

m64::m64(const m64& o) : raw_(o.raw_), has_raw_(o.has_raw_) {
  init();
  mpfr_set(v_, o.v_, MPFR_RNDN);
}

m64& m64::operator=(const m64& o) {
  if (this != &o) {
    mpfr_set(v_, o.v_, MPFR_RNDN);
    raw_ = o.raw_;
    has_raw_ = o.has_raw_;
  }
  return *this;
}

m64::~m64() = default;  // the limb lives in the object

long double m64::ld() const {
  if (has_raw_) return raw_;
  return mpfr_get_ld(v_, MPFR_RNDN);  // in range at 64 bits: exact
}

bool m64::is_nan() const { return mpfr_nan_p(v_) != 0; }

bool is_finite(const m64& v) { return v == v && abs(v) < m64(__builtin_infl()); }

bool is_subnormal(const m64& v) {
  return mpfr_number_p(v.get()) && !mpfr_zero_p(v.get()) && mpfr_cmpabs(v.get(), m64(0x1p-16382L).get()) < 0;
}

void m64::settle(int t) {
  has_raw_ = false;
  if (mpfr_nan_p(v_)) {
    raw_ = default_nan();
    has_raw_ = true;
    return;
  }
  range_scope x87;
  t = mpfr_check_range(v_, t, MPFR_RNDN);
  mpfr_subnormalize(v_, t, MPFR_RNDN);
}

namespace {

template <class Op>
m64 binary_step(const m64& a, const m64& b, Op op, long double (*unit)(long double, long double)) {
  if (a.is_nan() || b.is_nan()) return m64(unit(a.ld(), b.ld()));
  m64 r;
  r.settle(op(r.get(), a.get(), b.get(), MPFR_RNDN));
  return r;
}

}  // namespace

m64 operator+(const m64& a, const m64& b) { return binary_step(a, b, mpfr_add, unit::add); }
m64 operator-(const m64& a, const m64& b) { return binary_step(a, b, mpfr_sub, unit::sub); }
m64 operator*(const m64& a, const m64& b) { return binary_step(a, b, mpfr_mul, unit::mul); }
m64 operator/(const m64& a, const m64& b) { return binary_step(a, b, mpfr_div, unit::div); }

m64 sqrt(const m64& a) {
  if (a.is_nan()) return m64(unit::sqrt(a.ld()));
  m64 r;
  r.settle(mpfr_sqrt(r.get(), a.get(), MPFR_RNDN));
  return r;
}

// fchs and fabs: the sign bit alone, on any encoding, nothing quieted.
m64 operator-(const m64& a) {
  x87_bits f = to_bits(a.ld());
  return m64(from_bits(static_cast<std::uint16_t>(f.se ^ 0x8000), f.m));
}

m64 abs(const m64& a) {
  x87_bits f = to_bits(a.ld());
  return m64(from_bits(static_cast<std::uint16_t>(f.se & 0x7fff), f.m));
}

// Ordered comparisons: false whenever an operand is a NaN.
bool operator<(const m64& a, const m64& b) { return !a.is_nan() && !b.is_nan() && mpfr_less_p(a.get(), b.get()); }
bool operator>(const m64& a, const m64& b) { return b < a; }
bool operator<=(const m64& a, const m64& b) {
  return !a.is_nan() && !b.is_nan() && mpfr_lessequal_p(a.get(), b.get());
}
bool operator>=(const m64& a, const m64& b) { return b <= a; }
bool operator==(const m64& a, const m64& b) { return !a.is_nan() && !b.is_nan() && mpfr_equal_p(a.get(), b.get()); }
bool operator!=(const m64& a, const m64& b) { return !(a == b); }

m64 platform(long double (*f)(long double), const m64& a) {
  int saved = errno;
  long double r = f(a.ld());
  errno = saved;
  return m64(r);
}

m64 platform(long double (*f)(long double, long double), const m64& a, const m64& b) {
  int saved = errno;
  long double r = f(a.ld(), b.ld());
  errno = saved;
  return m64(r);
}

m64 platform(long double (*f)(long double, int*), const m64& a, int* e) {
  int saved = errno;
  long double r = f(a.ld(), e);
  errno = saved;
  return m64(r);
}

m64 platform(long double (*f)(long double, int), const m64& a, int n) {
  int saved = errno;
  long double r = f(a.ld(), n);
  errno = saved;
  return m64(r);
}

m64 literal(const char* text) {
  m64 r;
  r.settle(mpfr_set_str(r.get(), text, 10, MPFR_RNDN));
  return r;
}

std::vector<m64> literals(std::initializer_list<const char*> texts) {
  std::vector<m64> v;
  for (const char* t : texts) v.push_back(literal(t));
  return v;
}

long double report_nan() { return from_bits(0x7fff, 0xc000000000000000ULL); }

outcome checked_narrowing_cast(const m64& v, int error) {
  const m64 a = abs(v);
  if (a > m64(from_bits(0x7ffe, 0xffffffffffffffffULL))) return {v.ld(), ERANGE};          // LDBL_MAX
  if (is_subnormal(v)) return {v.ld(), ERANGE};
  return {v.ld(), error};
}

m64 evaluate_polynomial(const std::vector<m64>& a, const m64& z) {
  // Two Horner chains in z^2, each from its highest coefficient; the odd
  // chain times z once at the end, then the sum of the two.
  const std::size_t n = a.size();
  const m64 x2 = z * z;
  std::size_t top_even = (n - 1) % 2 == 0 ? n - 1 : n - 2;
  std::size_t top_odd = (n - 1) % 2 == 1 ? n - 1 : n - 2;
  m64 even = a[top_even];
  for (std::size_t k = top_even; k >= 2; k -= 2) {
    even = even * x2;
    even = even + a[k - 2];
  }
  m64 odd = a[top_odd];
  for (std::size_t k = top_odd; k >= 3; k -= 2) {
    odd = odd * x2;
    odd = odd + a[k - 2];
  }
  odd = odd * z;
  return even + odd;
}

m64 evaluate_rational(const std::vector<m64>& a, const std::vector<unsigned long long>& b, const m64& z) {
  const std::size_t n = a.size();
  // Every 64-bit unsigned integer is a binary80 value.
  auto denom = [&](std::size_t k) { return m64(static_cast<long double>(b[k])); };
  m64 p, q;
  if (z <= m64(1.0L)) {
    p = a[n - 1];
    q = denom(n - 1);
    for (std::size_t k = n - 1; k-- > 0;) {
      p = p * z;
      p = p + a[k];
      q = q * z;
      q = q + denom(k);
    }
  } else {
    // Also a NaN z: the test above is ordered.
    const m64 w = m64(1.0L) / z;
    p = a[0];
    q = denom(0);
    for (std::size_t k = 1; k < n; ++k) {
      p = p * w;
      p = p + a[k];
      q = q * w;
      q = q + denom(k);
    }
  }
  return p / q;
}

}  // namespace kestrix_model
