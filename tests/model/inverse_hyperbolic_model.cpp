// acosh, asinh and atanh step by step, calling the models of the library's
// own log1p and expm1 where the methods call those (with their reports).
//
//   acosh: y = x - 1; below root_epsilon sqrt(2y)(1 - y/12 + 3yy/160); above
//     1/root_epsilon log(x) + ln 2; below 1.5 log1p(y + sqrt(yy + 2y));
//     else log(x + sqrt(xx - 1)).
//   asinh: from forth_root_epsilon up log(x) + ln 2 + 1/(4xx) above
//     1/root_epsilon, log1p(x + sqrt1pm1(xx)) below 0.5, log(x + sqrt(xx + 1))
//     between; the negative side as -asinh(-x) through the final check;
//     below forth_root_epsilon x - xxx/6, below root_epsilon x itself.
//   atanh: from forth_root_epsilon up (log1p(x) - log1p(-x))/2 below 0.5,
//     log((1 + x)/(1 - x))/2 beyond; below it x + xxx/3, below root_epsilon x.
// sqrt is the unit's correctly rounded square root, log the platform's logl.
#include <cerrno>
#include <cmath>

#include "../support/x87.hpp"
#include "exp_log_model.hpp"

namespace kestrix_model {
namespace {

// By their bits: the extended values nearest 2^-31.5, 2^-15.75 and ln 2.
const long double root_epsilon = kestrix_test::from_bits(0x3fdf, 0xb504f333f9de6484ULL);
const long double forth_root_epsilon = kestrix_test::from_bits(0x3fef, 0x9837f0518db8a96fULL);
const long double ln_two = kestrix_test::from_bits(0x3ffe, 0xb17217f7d1cf79acULL);

// A call of the library's log1p or expm1: its value, and its report left in
// errno for the caller.
m64 call(outcome (*f)(long double), const m64& x, int& error) {
  const outcome o = f(x.ld());
  if (o.error != 0) error = o.error;
  return m64(o.value);
}

m64 log(const m64& x) { return platform(::logl, x); }

// 1 over the extended root_epsilon, rounded, as each use forms it.
m64 inverse_root_epsilon() { return m64(1.0L) / m64(root_epsilon); }

// sqrt(1 + x) - 1 without cancellation.
m64 sqrt1pm1(const m64& x, int& error) {
  const m64 one(1.0L);
  if (abs(x) > m64(0.75L)) return sqrt(one + x) - one;
  const m64 half_log = call(log1p_model, x, error) / m64(2.0L);
  return call(expm1_model, half_log, error);
}

outcome acosh_model(long double x) {
  const m64 one(1.0L);
  const m64 v(x);
  if (v < one || v.is_nan()) return {report_nan(), EDOM};
  int error = 0;
  const m64 y = v - one;
  m64 r;
  if (y < m64(root_epsilon)) {
    const m64 root = sqrt(m64(2.0L) * y);
    m64 bracket = one - y / m64(12.0L);
    m64 cubic = m64(3.0L) * y;
    cubic = cubic * y;
    cubic = cubic / m64(160.0L);
    bracket = bracket + cubic;
    r = root * bracket;
  } else if (v > inverse_root_epsilon()) {
    r = log(v) + m64(ln_two);
  } else if (v < m64(1.5L)) {
    const m64 yy = y * y;
    const m64 twice_y = m64(2.0L) * y;
    const m64 root = sqrt(yy + twice_y);
    r = call(log1p_model, y + root, error);
  } else {
    const m64 xx = v * v;
    const m64 root = sqrt(xx - one);
    r = log(v + root);
  }
  return checked_narrowing_cast(r, error);
}

outcome asinh_model(long double x) {
  const m64 v(x);
  if (v.is_nan()) return {report_nan(), EDOM};
  int error = 0;
  if (v >= m64(forth_root_epsilon)) {
    m64 r;
    if (v > inverse_root_epsilon()) {
      r = log(v) + m64(ln_two);
      m64 four_xx = m64(4.0L) * v;
      four_xx = four_xx * v;
      r = r + m64(1.0L) / four_xx;
    } else if (v < m64(0.5L)) {
      const m64 s = sqrt1pm1(v * v, error);
      r = call(log1p_model, v + s, error);
    } else {
      const m64 xx = v * v;
      const m64 root = sqrt(xx + m64(1.0L));
      r = log(v + root);
    }
    return checked_narrowing_cast(r, error);
  }
  if (v <= m64(-forth_root_epsilon)) {
    // -asinh(-x) through the whole entry point, so its check reports first.
    const outcome inner = asinh_model((-v).ld());
    return checked_narrowing_cast(-m64(inner.value), inner.error);
  }
  if (abs(v) >= m64(root_epsilon)) {
    m64 cube = v * v;
    cube = cube * v;
    return checked_narrowing_cast(v - cube / m64(6.0L), 0);
  }
  return checked_narrowing_cast(v, 0);
}

outcome atanh_model(long double x) {
  const m64 one(1.0L);
  const m64 v(x);
  if (v < -one || v > one || v.is_nan()) return {report_nan(), EDOM};
  // Only -1 and 1 overflow: the library departs from a band of 2^-63 around
  // them, which also sent the finite atanh(+-(1 - 2^-64)) to infinity.
  if (v == -one) return checked_narrowing_cast(-m64(HUGE_VALL), ERANGE);
  if (v == one) return checked_narrowing_cast(m64(HUGE_VALL), ERANGE);
  int error = 0;
  const m64 a = abs(v);
  if (a >= m64(forth_root_epsilon)) {
    m64 r;
    if (a < m64(0.5L)) {
      const m64 up = call(log1p_model, v, error);
      const m64 down = call(log1p_model, -v, error);
      r = (up - down) / m64(2.0L);
    } else {
      const m64 ratio = (one + v) / (one - v);
      r = log(ratio) / m64(2.0L);
    }
    return checked_narrowing_cast(r, error);
  }
  if (a >= m64(root_epsilon)) {
    m64 cube = v * v;
    cube = cube * v;
    return checked_narrowing_cast(v + cube / m64(3.0L), 0);
  }
  return checked_narrowing_cast(v, 0);
}

// Both signs of root_epsilon, forth_root_epsilon, 0.5 and 1/root_epsilon;
// where asinh's 4xx overflows (2^8191) and its 1/(4xx) turns subnormal; the
// poles of atanh, the ends of its finite range and sqrt1pm1's switch at 0.75.
std::vector<long double> odd_points() {
  std::vector<long double> v;
  const long double inverse = 1 / root_epsilon;
  for (long double t : {root_epsilon, forth_root_epsilon, 0.5L, inverse, 0x1p8191L, 0x1p8190L, 1.0L,
                        1 - 0x1p-63L, 0.75L, 0x1p-16382L}) {
    v.push_back(t);
    v.push_back(-t);
  }
  return v;
}

}  // namespace

std::vector<model_entry> inverse_hyperbolic_models() {
  const long double inverse = 1 / root_epsilon;
  std::vector<model_entry> v;
  v.push_back({"acosh", acosh_model, nullptr, {1.0L, 1 + root_epsilon, 1.5L, inverse}});
  v.push_back({"asinh", asinh_model, nullptr, odd_points()});
  v.push_back({"atanh", atanh_model, nullptr, odd_points()});
  return v;
}

}  // namespace kestrix_model
