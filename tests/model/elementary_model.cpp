// Models of the cube root, the hypotenuse and next-value stepping.
//
// cbrt: zeros and infinities return themselves; a NaN is a domain error.
// Otherwise |z| = m 2^e by frexpl, a first guess by the degree-5 polynomial
// in m, scaled by 2^(e/3) (an integer for |e/3| < 64, ldexpl beyond) and by
// 2^(r/3) for the remainder r = e - 3(e/3), then Halley steps to the
// tolerance 2^-23: in product form guess (a + 2z) / (2a + z), a = guess^3,
// for e < 16381; in difference form guess - (g2 - z/guess) / (2 guess + z/g2)
// from there, where a and 2a + z could overflow.
// hypot: |x|, |y|; an infinity is an overflow report (before any NaN); the
// larger first; y <= x 2^-63 gives x, else x sqrt(1 + (y/x)^2).
// nextafter, nexttoward: one step of float_next or float_prior, by frexpl and
// ldexpl on the spacing of the binade; the lowest binades scaled by 2^128 and
// back; the smallest step 2^-16445, or LDBL_MIN under FTZ or DAZ.
#include <xmmintrin.h>

#include <cerrno>
#include <cmath>

#include "model.hpp"

extern "C" int __fpclassifyl(long double);

namespace kestrix_model {
namespace {

const long double inf = __builtin_infl();
const long double ldbl_max = 1.18973149535723176502e+4932L;
const long double ldbl_min = 0x1p-16382L;

bool is_inf(const m64& v) { return abs(v) >= m64(inf); }

// ---- cube root

const std::vector<m64>& cbrt_P() {
  static const std::vector<m64> P = literals({"0.375682690086118153960", "1.33049687055580245776",
                                              "-1.48971016324450356016", "1.28755730982198346446",
                                              "-0.639870375982646844015", "0.135844899592586360049"});
  return P;
}

// 2^(k/3) for k = -2 ... 2, each a double.
const std::vector<m64>& cbrt_correction() {
  static const std::vector<m64> c = literals(
      {"0.629960524947436595333", "0.793700525984099791721", "1", "1.25992104989487319067", "1.58740105196819958344"});
  return c;
}

// The root of a positive z: the first guess and Halley's steps.
m64 cbrt_positive(const m64& z) {
  int e;
  const m64 m = platform(frexpl, z, &e);
  m64 guess = evaluate_polynomial(cbrt_P(), m);
  const int q = e / 3;
  if (std::abs(q) < 64) {
    // A power of two as a 64-bit integer converts exactly.
    if (q > 0) guess = guess * m64(static_cast<long double>(std::uint64_t(1) << q));
    else guess = guess / m64(static_cast<long double>(std::uint64_t(1) << -q));
  } else {
    guess = platform(ldexpl, guess, q);
  }
  const int r = e - 3 * q;
  guess = guess * cbrt_correction()[r + 2];
  const m64 eps(0x1p-23L);
  const m64 one(1.0L);
  if (e < 16381) {
    for (;;) {
      m64 a = guess * guess;
      a = a * guess;
      m64 num = a + z;
      num = num + z;
      m64 den = a + a;
      den = z + den;
      const m64 b = num / den;
      guess = b * guess;
      if (abs(one - b) <= eps) break;
    }
  } else {
    for (;;) {
      const m64 g2 = guess * guess;
      const m64 num = g2 - z / guess;
      m64 den = guess + guess;
      den = den + z / g2;
      const m64 d = num / den;
      guess = guess - d;
      if (abs(d) <= guess * eps) break;
    }
  }
  return guess;
}

outcome cbrt_model(long double x) {
  m64 z(x);
  if (is_inf(z) || z == m64(0.0L)) return {x};
  if (!is_finite(z)) return {report_nan(), EDOM};
  long double sign = 1;
  if (z < m64(0.0L)) {
    z = -z;
    sign = -1;
  }
  m64 guess;
  if (z >= m64(ldbl_min)) {
    guess = cbrt_positive(z);
  } else {
    // A subnormal z is scaled by 2^192 and its root back by 2^-64, both
    // exact (a mend of the library's: the subnormal cube lost bits).
    guess = cbrt_positive(z * m64(0x1p192L));
    guess = guess * m64(0x1p-64L);
  }
  return {(m64(sign) * guess).ld()};
}

// frexpl exponents where the scaling or the correction changes: every
// remainder, |q| = 63 and 64 on both sides, the last product-form binade,
// the subnormals and the top of the range.
std::vector<long double> cbrt_points() {
  std::vector<long double> v;
  for (int e : {-16444, -16400, -16382, -16381, -16380, -195, -194, -193, -192, -191, -190, -189, -188, -2, -1, 0, 1,
                2, 3, 4, 188, 189, 190, 191, 192, 193, 194, 195, 16380, 16381, 16382, 16384}) {
    long double p = ldexpl(0.5L, e);  // frexpl exponent e
    v.push_back(p);
    v.push_back(-p);
  }
  v.push_back(ldbl_max);
  v.push_back(-ldbl_max);
  return v;
}

// ---- hypotenuse

outcome hypot_model(long double xa, long double ya) {
  m64 x = abs(m64(xa));
  m64 y = abs(m64(ya));
  if (x == m64(inf) || y == m64(inf)) return {inf, ERANGE};
  if (y > x) std::swap(x, y);
  if (y <= x * m64(0x1p-63L)) return {x.ld()};
  const m64 rat = y / x;
  const m64 r = x * sqrt(m64(1.0L) + rat * rat);
  // Finite arguments whose result overflows report it (a mend of the
  // library's: the overflow was silent).
  if (r == m64(inf)) return {inf, ERANGE};
  return {r.ld()};
}

// The ratio 2^-63 below which x is the result, equal magnitudes (the
// exchange), and results at and just beyond LDBL_MAX: (1 + 2^-62) rounds its
// root to 1 + 2^-63, (1 + 2^-64) to 1.
std::vector<std::pair<long double, long double>> hypot_pairs() {
  std::vector<std::pair<long double, long double>> v = {
      {1.0L, 0x1p-63L},          {1.0L, 0x1p-62L},           {ldbl_max, ldbl_max * 0x1p-63L},
      {1.0L, 1.0L},              {ldbl_max, ldbl_max},       {ldbl_max, 0x1p16352L},
      {ldbl_max, 0x1p16351L},    {0x1p16383L, 0x1p16383L},   {ldbl_max * 0x1p-1L, ldbl_max * 0x1p-1L},
      {0x1p-16445L, 0x1p-16445L}, {ldbl_min, 0x1p-16445L},  {ldbl_min, ldbl_min},
  };
  std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back({-v[i].second, v[i].first});
  return v;
}

// ---- next representable value

// The smallest step, 2^-16445, where the exact step lies below the subnormal
// range; the step from a zero is LDBL_MIN instead when the caller's SSE
// control register flushes to zero or treats denormals as zero. (The x87
// sums val +- step do not see MXCSR: a nonzero value steps to its
// neighbour in every mode.)
long double smallest_value() { return 0x1p-16445L; }
long double step_from_zero() { return (_mm_getcsr() & 0x8040u) ? ldbl_min : smallest_value(); }

const long double min_shift = 0x1p-16317L;  // ldexpl(LDBL_MIN, 65)

m64 float_prior(const m64& val, int* error);

m64 float_next(const m64& val, int* error) {
  const int c = __fpclassifyl(val.ld());
  if (c == FP_NAN || c == FP_INFINITE) {
    if (val < m64(0.0L)) return m64(-ldbl_max);
    *error = EDOM;
    return m64(report_nan());
  }
  if (val >= m64(ldbl_max)) {
    *error = ERANGE;
    return m64(inf);
  }
  if (val == m64(0.0L)) return m64(step_from_zero());
  if (c != FP_SUBNORMAL && abs(val) < m64(min_shift) && val != m64(-ldbl_min))
    return platform(ldexpl, float_next(platform(ldexpl, val, 128), error), -128);
  int e;
  const m64 m = platform(frexpl, val, &e);
  if (m == m64(-0.5L)) --e;
  m64 diff = platform(ldexpl, m64(1.0L), e - 64);
  if (diff == m64(0.0L)) diff = m64(smallest_value());
  return val + diff;
}

m64 float_prior(const m64& val, int* error) {
  const int c = __fpclassifyl(val.ld());
  if (c == FP_NAN || c == FP_INFINITE) {
    if (val > m64(0.0L)) return m64(ldbl_max);
    *error = EDOM;
    return m64(report_nan());
  }
  if (val <= m64(-ldbl_max)) {
    *error = ERANGE;
    return m64(-inf);
  }
  if (val == m64(0.0L)) return m64(-step_from_zero());
  if (c != FP_SUBNORMAL && abs(val) < m64(min_shift) && val != m64(ldbl_min))
    return platform(ldexpl, float_prior(platform(ldexpl, val, 128), error), -128);
  int e;
  const m64 m = platform(frexpl, val, &e);
  if (m == m64(0.5L)) --e;
  m64 diff = platform(ldexpl, m64(1.0L), e - 64);
  if (diff == m64(0.0L)) diff = m64(smallest_value());
  return val - diff;
}

outcome nextafter_model(long double x, long double y) {
  const m64 val(x), direction(y);
  // A NaN in either argument is a domain error (a mend of the library's: a
  // NaN direction stepped down without a report).
  if (val != val || direction != direction) return {report_nan(), EDOM};
  if (val < direction) {
    int error = 0;
    m64 r = float_next(val, &error);
    return {r.ld(), error};
  }
  if (val == direction) return {x};
  int error = 0;
  m64 r = float_prior(val, &error);
  return {r.ld(), error};
}

// Zero, the subnormals, LDBL_MIN (whose step toward zero is subnormal), the
// scaled region's end 2^-16317, powers of two, LDBL_MAX; the partners give
// both directions and the infinities.
std::vector<long double> next_points() {
  std::vector<long double> v;
  for (long double t : {0.0L, 0x1p-16445L, 0x1p-16383L, ldbl_min, 0x1p-16381L, min_shift, 0x1p-16316L, 0.5L, 1.0L,
                        2.0L, ldbl_max}) {
    v.push_back(t);
    v.push_back(-t);
  }
  return v;
}

}  // namespace

std::vector<model_entry> elementary_models() {
  return {
      {"cbrt", cbrt_model, nullptr, cbrt_points()},
      {"hypot", nullptr, hypot_model, {0.0L, 0x1p-16445L, ldbl_min, 1.0L, ldbl_max}, hypot_pairs()},
      {"nextafter", nullptr, nextafter_model, next_points()},
      {"nexttoward", nullptr, nextafter_model, next_points()},
  };
}

}  // namespace kestrix_model
