// Gamma(z) step by step. Paths: poles at zero, the negative integers and
// -inf; reflection -pi / (Gamma(-z) z sin(pi z)) for z <= -20; below that
// the recurrence Gamma(z) = Gamma(z + 1) / z up into (0, 1); the factorial
// table for the integers 1 to 169; 1/z - euler below 2^-31.5 (an overflow
// below 1/LDBL_MAX); elsewhere the Lanczos sum times zgh^(z - 0.5) / e^zgh,
// the power split in two halves once z log(zgh) exceeds 11356.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "gamma_model.hpp"

namespace kestrix_model {
namespace gamma {
namespace {

// The largest value whose logarithm the unsplit power may reach.
const long double log_max_value = 11356;

// Entry n is n! rounded once to nearest binary80 (exact through 25!).
struct factorial_table {
  m64 v[171];
  factorial_table() {
    for (unsigned n = 0; n <= 170; ++n) v[n].settle(mpfr_fac_ui(v[n].get(), n, MPFR_RNDN));
  }
};

const m64& factorial(long long n) {
  static const factorial_table table;
  return table.v[n];
}

// The true parity of an integral value below 2^63 (sinpx sees no larger
// one: bigger arguments are integers, poles before they get here). The
// library tests parity at every magnitude rather than through an int.
bool is_odd(const m64& v) { return (static_cast<std::uint64_t>(v.ld()) & 1) != 0; }

}  // namespace

m64 pi() {
  static const m64 v = literal("3.14159265358979323846264338327950288419716939937510582");
  return v;
}

m64 euler() {
  static const m64 v = literal("0.57721566490153286060651209008240243104215933593992359");
  return v;
}

m64 max_value() { return m64(LDBL_MAX); }

// sqrt(2) rounded once, then scaled by 2^-32 exactly: the value nearest 2^-31.5.
m64 root_epsilon() {
  static const m64 v = sqrt(m64(2)) * m64(0x1p-32L);
  return v;
}

m64 sinpx(const m64& arg) {
  m64 z = arg;
  long double s = 1;
  if (z < m64(0)) z = -z;
  m64 fl = platform(floorl, z);
  m64 dist;
  if (is_odd(fl)) {
    fl = fl + m64(1);
    dist = fl - z;
    s = -s;
  } else {
    dist = z - fl;
  }
  if (dist > m64(0.5L)) dist = m64(1) - dist;
  const m64 sz = m64(s) * z;
  const m64 angle = dist * pi();
  return sz * platform(sinl, angle);
}

namespace {

// The last argument with a finite Gamma on the Lanczos path (1755.548...).
m64 gamma_last_finite() { return m64(0xd.b718c066b352e21p+7L); }

// -pi / (Gamma(-z) z sin(pi z)) where the product overflows: the divisor
// z sin(pi z) (-z - 1) ... (-z - k), -z - k <= 1754, then the division by
// Gamma(-z - k) last; +0 below -1766.
m64 reflection_beyond_overflow(const m64& z, int& error) {
  if (z < m64(-1766)) return m64(0);
  m64 x = -z;
  m64 d = sinpx(z);
  while (x > m64(1754)) {
    x = x - m64(1);
    d = d * x;
  }
  const m64 r = -pi() / d;
  return r / gamma_imp(x, error);
}

}  // namespace

m64 gamma_imp(const m64& arg, int& error) {
  m64 z = arg;
  m64 result = 1;
  if (z <= m64(0)) {
    if (platform(floorl, z) == z) {
      error = EDOM;
      return m64(report_nan());
    }
    if (z <= m64(-20)) {
      // Departs from the plain reflection where the product overflows: +0 there would be wrong, Gamma(z) is not zero.
      if (z < -gamma_last_finite()) {
        result = reflection_beyond_overflow(z, error);
      } else {
        const m64 g = gamma_imp(-z, error);  // the recursive call first
        result = g * sinpx(z);
        result = -pi() / result;
        if (result == m64(0)) result = reflection_beyond_overflow(z, error);  // the product overflowed
      }
      if (result == m64(0)) {  // rounds to zero: +0, the sign not kept
        error = ERANGE;
        return m64(0);
      }
      if (is_subnormal(result)) error = ERANGE;
      return result;
    }
    while (z < m64(0)) {
      result = result / z;
      z = z + m64(1);
    }
  }
  if (platform(floorl, z) == z && z < m64(170)) {
    // z >= 1 here: the only integer the recurrence can end on is 1.
    result = result * factorial(static_cast<long long>(z.ld()) - 1);
  } else if (z < root_epsilon()) {
    if (z < m64(1) / max_value()) {  // 1/z would overflow
      error = ERANGE;
      result = m64(HUGE_VALL);
    }
    const m64 recip = m64(1) / z;
    result = result * (recip - euler());
  } else {
    result = result * lanczos_sum(z);
    const m64 zgh = (z + lanczos_g()) - m64(0.5L);
    const m64 lzgh = platform(logl, zgh);
    if (z * lzgh > m64(log_max_value)) {
      // The power would overflow if formed at once: two halves.
      const m64 sign = m64(mpfr_sgn(result.get()) < 0 ? -1.0L : 1.0L);
      if ((lzgh * z) / m64(2) > m64(log_max_value)) {
        error = ERANGE;
        return sign * m64(HUGE_VALL);
      }
      const m64 hp = platform(powl, zgh, z / m64(2) - m64(0.25L));
      result = result * (hp / platform(expl, zgh));
      if (max_value() / hp < result) {
        error = ERANGE;
        return sign * m64(HUGE_VALL);
      }
      result = result * hp;
    } else {
      const m64 power = platform(powl, zgh, z - m64(0.5L));
      result = result * (power / platform(expl, zgh));
    }
  }
  return result;
}

namespace {

outcome tgamma_model(long double x) {
  int error = 0;
  const m64 v = gamma_imp(m64(x), error);
  return checked_narrowing_cast(v, error);
}

}  // namespace
}  // namespace gamma

outcome lgamma_model(long double x);

namespace {

// 2^-31.5 rounded, the edge of the tiny-argument expansions.
constexpr long double root_eps = 0xb.504f333f9de6484p-35L;

// Where Gamma changes path: the poles and the recurrence's step count at
// each negative integer above -20, reflection from -20 (sinpx folding at the
// half-integers), the recurrence ending on 1 from above -2^-65, the
// expansion below root_eps and its overflow below 1/LDBL_MAX = 2^-16384,
// the factorial table through 169, the split power from
// 0xc.11ef22a48e6b9eep+7 (z log(zgh) > 11356), the overflow after the last
// finite result 0xd.b718c066b352e21p+7 (1755.548...), the early overflow
// from 0xb.252a06fcdcfec6cp+8 ((z log(zgh)) / 2 > 11356); below -1754.5 the
// first overflowed product (-1754.550001...), beside the pole -1755 the last
// normal reflected result and the last product that stays finite
// (-1755.0101...), minus the last finite result (Gamma(-z) not formed below
// it), and the poles -1754 to -1767: one factor more at each, and below
// -1766 the result +0 at once.
std::vector<long double> tgamma_points() {
  std::vector<long double> v = {0,
                                root_eps,
                                -root_eps,
                                0x1p-16384L,
                                -0x1p-16384L,
                                -0x1p-65L,
                                -19.5L,
                                -20.5L,
                                -21.5L,
                                0xc.11ef22a48e6b9eep+7L,
                                0xd.b718c066b352e21p+7L,
                                0xb.252a06fcdcfec6cp+8L,
                                -1754.5L,
                                -0xd.b60420d4a792dd2p+7L,
                                -0xd.b6052d401fa9d46p+7L,
                                -0xd.b51999c5a713abbp+7L,
                                -0xd.b718c066b352e21p+7L,
                                -1755.5L};
  for (int n = -40; n <= 171; ++n)
    if (n != 0) v.push_back(n);
  for (int n = -1767; n <= -1754; ++n) v.push_back(n);
  return v;
}

// Where log Gamma changes path: reflection up to -root_eps (poles at the
// negative integers, sinpx folding at the half-integers), -log|z| up to
// 2^-16384 (1/LDBL_MAX) each side, the small-argument routine from root_eps
// (the shift below 1, sets B and C meeting at 1.5, the zeros 1 and 2, one
// reduction step more at each integer from 3), log Gamma from 15, the scaled
// Lanczos sum from 100, and the last finite result 0xb.8d54c8bfffdebf4p+16367.
std::vector<long double> lgamma_points() {
  std::vector<long double> v = {0,     root_eps, -root_eps, 0x1p-16384L, -0x1p-16384L, 0.5L, -0.5L, -1.5L, -2.5L,
                                1.5L, 100,      0xb.8d54c8bfffdebf4p+16367L};
  for (int n = -40; n <= 15; ++n)
    if (n != 0) v.push_back(n);
  for (long double n : {-100.0L, -1001.0L, -0x1p62L, -0x1p63L}) v.push_back(n);
  return v;
}

}  // namespace

std::vector<model_entry> gamma_models() {
  return {
      {"tgamma", gamma::tgamma_model, nullptr, tgamma_points()},
      {"lgamma", lgamma_model, nullptr, lgamma_points()},
  };
}

}  // namespace kestrix_model
