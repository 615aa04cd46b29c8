// Models of truncation and rounding (to long double, long and long long),
// of maximum and minimum, and of copysign.
//
// trunc: a non-finite argument is a rounding error (ERANGE; LDBL_MAX for
// +inf, -LDBL_MAX for -inf and NaN); a negative one goes to ceill, any other
// to floorl. round: non-finite as trunc; +0 for every v in (-0.5, 0.5);
// above, c = ceill(v) and c - 1 when c - v > 0.5; below, f = floorl(v) and
// f + 1 when v - f > 0.5: the distance is exact and halfway cases go away
// from zero. lround, llround: round first (its report included), then a
// rounding error when the result lies outside [-2^63, 2^63 - 1], returning
// the maximum for v > 0 and the minimum otherwise (a NaN too).
// fmax, fmin: a NaN argument yields the other one; otherwise the first
// argument unless the ordered comparison picks the second. copysign: x with
// its sign bit flipped when the signs differ, on the bits.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

#include "model.hpp"

namespace kestrix_model {
namespace {

const long double ldbl_max = 1.18973149535723176502e+4932L;

// A rounding report to a long double target: LDBL_MAX for v > 0, else
// -LDBL_MAX.
outcome rounding_error_ld(const m64& v) { return {v > m64(0.0L) ? ldbl_max : -ldbl_max, ERANGE}; }

outcome trunc_model(long double x) {
  m64 v(x);
  if (!is_finite(v)) return rounding_error_ld(v);
  if (v < m64(0.0L)) return {platform(ceill, v).ld()};
  return {platform(floorl, v).ld()};
}

outcome round_model(long double x) {
  m64 v(x);
  if (!is_finite(v)) return rounding_error_ld(v);
  if (m64(-0.5L) < v && v < m64(0.5L)) return {0.0L};
  if (v > m64(0.0L)) {
    m64 c = platform(ceill, v);
    m64 d = c - v;
    if (d > m64(0.5L)) return {(c + m64(-1.0L)).ld()};
    return {c.ld()};
  }
  m64 f = platform(floorl, v);
  m64 d = v - f;
  if (d > m64(0.5L)) return {(f + m64(1.0L)).ld()};
  return {f.ld()};
}

// lround and llround alike: both targets are 64-bit two's complement here.
outcome lround_model(long double x) {
  outcome r = round_model(x);
  m64 rv(r.value);
  if (rv > m64(9223372036854775807.0L) || rv < m64(-9223372036854775808.0L)) {
    r.error = ERANGE;
    r.integer = m64(x) > m64(0.0L) ? LLONG_MAX : LLONG_MIN;
    return r;
  }
  r.integer = static_cast<long long>(r.value);  // integral and in range: exact
  return r;
}

bool is_nan(long double x) { return m64(x) != m64(x); }

// Selection returns one argument as it came, bit for bit.
outcome fmax_model(long double x, long double y) {
  if (is_nan(x)) return {y};
  if (is_nan(y)) return {x};
  return {m64(x) < m64(y) ? y : x};
}

outcome fmin_model(long double x, long double y) {
  if (is_nan(x)) return {y};
  if (is_nan(y)) return {x};
  return {m64(y) < m64(x) ? y : x};
}

// The sign is bit 15 of bytes 8 and 9.
bool sign_bit(long double v) {
  unsigned char b[10];
  std::memcpy(b, &v, 10);
  return (b[9] & 0x80) != 0;
}

outcome copysign_model(long double x, long double y) {
  if (sign_bit(x) == sign_bit(y)) return {x};
  unsigned char b[10];
  std::memcpy(b, &x, 10);
  b[9] ^= 0x80;
  long double r = 0;
  std::memcpy(&r, b, 10);
  return {r};
}

// The band of +0, the halves and integers of the small binades, the last
// binade with a fraction bit, the range limits of the 64-bit targets.
std::vector<long double> rounding_points() {
  std::vector<long double> v;
  for (long double t : {0.0L, 0.5L, 1.0L, 1.5L, 2.5L, 0x1p62L, 0x1p62L + 0.5L, 0x1p63L - 0.5L, 0x1p63L, 0x1p64L,
                        ldbl_max}) {
    v.push_back(t);
    v.push_back(-t);
  }
  return v;
}

// Where the ordering decides: equal arguments (zeros of both signs among
// them) and the neighbours of each.
std::vector<std::pair<long double, long double>> selection_pairs() {
  std::vector<std::pair<long double, long double>> v;
  for (long double t : {0.0L, 1.0L, 0x1p-16445L, 0x1p-16382L, ldbl_max}) {
    v.push_back({t, t});
    v.push_back({-t, -t});
    v.push_back({t, -t});
  }
  return v;
}

}  // namespace

std::vector<model_entry> rounding_models() {
  std::vector<model_entry> v = {
      {"trunc", trunc_model, nullptr, rounding_points()},
      {"round", round_model, nullptr, rounding_points()},
      {"lround", lround_model, nullptr, rounding_points()},
      {"llround", lround_model, nullptr, rounding_points()},
      {"copysign", nullptr, copysign_model, {0.0L, -0.0L, 1.0L, -1.0L}},
      {"fmax", nullptr, fmax_model, {}, selection_pairs()},
      {"fmin", nullptr, fmin_model, {}, selection_pairs()},
  };
  v[2].integer = v[3].integer = true;
  return v;
}

}  // namespace kestrix_model
