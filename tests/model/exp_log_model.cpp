// log1p and expm1 step by step.
//
// log1p: x < -1 (-inf included) is a domain error, -1 a pole reported as an
// overflow (-inf); every other argument, NaNs and +inf included, is the
// platform's log1pl of the same bits, without a report.
//
// expm1: beyond |x| = 0.5 the platform's expl(x) - 1, from 11356 down -1
// without a report, above the largest x whose e^x - 1 is finite an overflow;
// below 2^-63 x itself; in between x Y + x N(x) / D(x), both polynomials in
// x by the evaluator's order. The result passes the final check.
#include <cerrno>
#include <cfloat>
#include <cmath>

#include "exp_log_model.hpp"

namespace kestrix_model {
namespace {

// The rational form x Y + x n(x) / d(x) on |x| <= 0.5; Y + n[0] = 1 exactly.
const m64& expm1_Y() {
  static const m64 y = literal("1.0281276702880859375");
  return y;
}

const std::vector<m64>& expm1_n() {
  static const std::vector<m64> n = literals({
      "-0.281276702880859375e-1", "0.512980290285154286358e0", "-0.667758794592881019644e-1",
      "0.131432469658444745835e-1", "-0.72303795326880286965e-3", "0.447441185192951335042e-4",
      "-0.714539134024984593011e-6"});
  return n;
}

const std::vector<m64>& expm1_d() {
  static const std::vector<m64> d = literals({
      "1.0", "-0.461477618025562520389e0", "0.961237488025708540713e-1", "-0.116483957658204450739e-1",
      "0.873308008461557544458e-3", "-0.387922804997682392562e-4", "0.807473180049193557294e-6"});
  return d;
}

// e^x - 1 is finite up to here (the last x with e^x - 1 <= LDBL_MAX): the
// library reports an overflow only above it, where a cut-off at 11356
// reported finite results as overflows.
const long double expm1_top = 0xb.17217f7d1cf79abp+10L;

const long double log_max_value = 11356;
const long double epsilon = 0x1p-63L;

}  // namespace

outcome log1p_model(long double x) {
  const m64 v(x);
  if (v < m64(-1.0L)) return {report_nan(), EDOM};
  if (v == m64(-1.0L)) return {-HUGE_VALL, ERANGE};
  // NaNs and +inf included: the same bits go to the platform.
  return {platform(::log1pl, v).ld(), 0};
}

outcome expm1_model(long double x) {
  const m64 v(x);
  const m64 a = abs(v);
  if (a > m64(0.5L)) {
    if (v > m64(expm1_top)) return checked_narrowing_cast(m64(HUGE_VALL), ERANGE);
    if (v < m64(0.0L) && a >= m64(log_max_value)) return {-1.0L, 0};
    const m64 e = platform(::expl, v);
    return checked_narrowing_cast(e - m64(1.0L), 0);
  }
  if (a < m64(epsilon)) return checked_narrowing_cast(v, 0);
  // A NaN fails every test above and goes through the arithmetic.
  const m64 u = v * expm1_Y();
  m64 p = evaluate_polynomial(expm1_n(), v);
  p = p * v;
  const m64 q = evaluate_polynomial(expm1_d(), v);
  const m64 r = p / q;
  return checked_narrowing_cast(r + u, 0);
}

std::vector<model_entry> exp_log_models() {
  std::vector<model_entry> v;
  v.push_back({"log1p", log1p_model, nullptr, {-1.0L}});
  v.push_back({"expm1", expm1_model, nullptr,
               {epsilon, -epsilon, 0.5L, -0.5L, log_max_value, -log_max_value, expm1_top, -expm1_top, LDBL_MIN,
                -LDBL_MIN}});
  return v;
}

}  // namespace kestrix_model
