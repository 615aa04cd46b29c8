// expm1(x) = e^x - 1, accurate for x near zero.
//
// Method, for a = |x|:
//   a <= 0.5        x*Y + x*n(x)/d(x), n and d of degree 6 in x itself, with
//                   Y = 1.0281276702880859375 (exact in single precision) and
//                   Y + n[0] = 1 exactly, so the sum starts with the term x.
//                   Below 2^-63 the result is x itself (a zero keeps its
//                   sign). Reaches about 2.1 ulp.
//   0.5 < a         expl(x) - 1 in extended precision, where the subtraction
//                   cancels nothing.
//   x <= -11356     exactly -1 (e^x is far below half an ulp of 1).
//   x >= 11356      still expl(x) - 1 while e^x - 1 <= LDBL_MAX, that is up to
//                   expm1_max_arg below; beyond it the true result exceeds
//                   LDBL_MAX: overflow, +inf with ERANGE.
// The result passes the final check: an infinite result is reported again
// (ERANGE), a nonzero subnormal one (x subnormal) as a denormal result
// (ERANGE, value kept). A NaN gives a NaN and no report.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_EXPM1_HPP

#include <math.h>

#include <cstdint>
#include <type_traits>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/rational.hpp>

namespace kestrix {
namespace math {
namespace detail {

// The largest long double x with e^x <= LDBL_MAX: 0xb.17217f7d1cf79abp+10 =
// 11356.52340629414394879...; its successor 0xb.17217f7d1cf79acp+10 =
// 11356.52340629414394968... lies above ln(LDBL_MAX) = 11356.52340629414394949...
// and is the first argument whose e^x - 1 overflows. LDBL_MAX
// is a multiple of 2^16320, so subtracting 1 never brings e^x back below it.
constexpr long double expm1_max_arg = 0xb.17217f7d1cf79abp+10L;

// |x| <= 0.5 (and NaNs): the rational form.
template <class T>
KESTRIX_MATH_FORCEINLINE T expm1_rational(T x) {
  T a = __builtin_fabsl(x);
  if (a < tools::epsilon<T>()) return x;

  // x*Y + x*n(x)/d(x) on [-0.5, 0.5]; the order below fixes the last bits.
  static const float Y = 1.0281276702880859375f;
  static const typename tools::hot_table_element<T>::type n[] = {
      KESTRIX_MATH_BIG_CONSTANT(T, -0.281276702880859375e-1),
      KESTRIX_MATH_BIG_CONSTANT(T, 0.512980290285154286358e0),
      KESTRIX_MATH_BIG_CONSTANT(T, -0.667758794592881019644e-1),
      KESTRIX_MATH_BIG_CONSTANT(T, 0.131432469658444745835e-1),
      KESTRIX_MATH_BIG_CONSTANT(T, -0.72303795326880286965e-3),
      KESTRIX_MATH_BIG_CONSTANT(T, 0.447441185192951335042e-4),
      KESTRIX_MATH_BIG_CONSTANT(T, -0.714539134024984593011e-6),
  };
  static const typename tools::hot_table_element<T>::type d[] = {
      KESTRIX_MATH_BIG_CONSTANT(T, 1.0),
      KESTRIX_MATH_BIG_CONSTANT(T, -0.461477618025562520389e0),
      KESTRIX_MATH_BIG_CONSTANT(T, 0.961237488025708540713e-1),
      KESTRIX_MATH_BIG_CONSTANT(T, -0.116483957658204450739e-1),
      KESTRIX_MATH_BIG_CONSTANT(T, 0.873308008461557544458e-3),
      KESTRIX_MATH_BIG_CONSTANT(T, -0.387922804997682392562e-4),
      KESTRIX_MATH_BIG_CONSTANT(T, 0.807473180049193557294e-6),
  };
  T u = x * Y;
  T p = tools::evaluate_polynomial(n, x);
  p = p * x;
  T q = tools::evaluate_polynomial(d, x);
  T r = p / q;
  return r + u;
}


// x's exponent field over its significand's top 16 bits: among normal
// values the key grows with |x|.
KESTRIX_MATH_FORCEINLINE std::uint32_t expm1_key(const tools::detail::platform_slot& b) {
  return static_cast<std::uint32_t>(b.se & 0x7fff) << 16 | static_cast<std::uint32_t>(b.m >> 48);
}

// Whether x is normal with 1/2 (1 + 2^-15) <= |x| < 11356 = log_max_value:
// e^x - 1 there is expl(x) - 1, between -0.4 and e^11356, and needs none of
// the comparisons below. The values within 2^-16 above 1/2 share 1/2's key
// and are left to the comparisons; the arguments from 11356 on are
// expm1_expl_top's.
KESTRIX_MATH_FORCEINLINE bool expm1_expl_range(const tools::detail::platform_slot& b) {
  constexpr std::uint32_t above_half = 0x3ffe8001, to_log_max = 0x400cb170;
  return static_cast<std::int64_t>(b.m) < 0 && expm1_key(b) - above_half < to_log_max - above_half;
}

// Whether 11356 <= x <= expm1_max_arg, where e^x - 1 is still expl(x) - 1:
// both ends lie in the binade [2^13, 2^14) with x's sign clear, so the
// significand alone orders them (an unnormal's is below 11356's).
KESTRIX_MATH_FORCEINLINE bool expm1_expl_top(const tools::detail::platform_slot& b) {
  constexpr std::uint64_t from_log_max = 0xb170000000000000, to_max_arg = 0xb17217f7d1cf79ab;
  return b.se == 0x400c && b.m - from_log_max <= to_max_arg - from_log_max;
}

// Whether |x| < 1/2 by its exponent field alone, whatever the encoding: the
// unit's comparison |x| > 0.5 fails there too (for a rejected encoding as
// an unordered one), so the rational form is where the comparisons lead.
KESTRIX_MATH_FORCEINLINE bool expm1_rational_range(const tools::detail::platform_slot& b) {
  return (b.se & 0x7fff) < 0x3ffe;
}

// The method's comparisons on a = |x|, in its order; expl_of_x() is expl(x)
// with its argument taken as the caller has it.
template <class T, class Policy, class ExplOfX>
KESTRIX_MATH_FORCEINLINE T expm1_by_comparisons(const T& x, ExplOfX expl_of_x, const Policy& pol) {
  T a = __builtin_fabsl(x);
  if (a > T(0.5f)) {
    // Beyond log_max_value: expl(x) - 1 up to expm1_max_arg, then overflow;
    // -1 on the negative side.
    if (KESTRIX_MATH_UNLIKELY(a >= tools::log_max_value<T>())) {
      if (x <= 0) return -1;
      if (x > expm1_max_arg) return policies::raise_overflow_error<T>("kestrix::math::expm1<%1%>(%1%)", nullptr, pol);
    }
    return expl_of_x() - 1;
  }
  return expm1_rational(x);
}

// x's words are taken first, where the entry point's caller wrote them (x
// travels by reference from the entry point down), so that expl's argument
// is copied by integer moves, not stored from the unit. The common cases
// are decided on those words too: loading x into the unit for the
// comparisons would wait on the caller's two stores, and on these machines
// that wait holds the call back behind the caller's earlier work.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T expm1_imp(const T& x, const std::integral_constant<int, 64>&, const Policy& pol) {
  const tools::detail::platform_slot bits = tools::detail::slot_of(x);
  const auto expl_of_x = [&] { return tools::platform_expl(bits); };
  if (KESTRIX_MATH_LIKELY(expm1_expl_range(bits))) return expl_of_x() - 1;
  if (KESTRIX_MATH_LIKELY(expm1_rational_range(bits))) return expm1_rational(x);
  if (expm1_expl_top(bits)) return expl_of_x() - 1;
  return expm1_by_comparisons(x, expl_of_x, pol);
}

// The library's own callers (sqrt1pm1, with the normalised policy) hand
// over a value their arithmetic has just formed, in a register: the
// comparisons decide on it there. Taking its words first would store it and
// wait for that store to retire. |x| > 1/2, where expl's argument has to go
// to memory after all, is out of line (sqrt1pm1 within asinh never gets
// there), so that the common path stores nothing.
template <class T, class Policy>
KESTRIX_MATH_COLD T expm1_of_value_beyond_half(T x, const Policy& pol) {
  return expm1_by_comparisons(x, [&] { return tools::platform_expl(x); }, pol);
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T expm1_imp_of_value(T x, const std::integral_constant<int, 64>&, const Policy& pol) {
  if (KESTRIX_MATH_UNLIKELY(__builtin_fabsl(x) > T(0.5f))) return expm1_of_value_beyond_half(x, pol);
  return expm1_rational(x);
}

// Builds n and d while the library loads: 0.5 lies in the rational range.
template <class T, class Policy, class Tag>
struct expm1_initializer : tools::load_time_initializer<expm1_initializer<T, Policy, Tag>> {
  static void do_init();
};

}  // namespace detail

// Instantiated with c_policy for kestrix_expm1l, whose argument lies in
// its caller's slot, and with the normalised policy for sqrt1pm1, whose
// argument is a value in a register; each takes the form that suits it.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type expm1(const T& x, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  typedef std::integral_constant<int, 64> tag_type;
  detail::expm1_initializer<result_type, forwarding_policy, tag_type>::force_instantiate();
  result_type r;
  if constexpr (std::is_same<Policy, policies::c_policy>::value)
    r = detail::expm1_imp<result_type>(x, tag_type(), forwarding_policy());
  else
    r = detail::expm1_imp_of_value<result_type>(x, tag_type(), forwarding_policy());
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(r, "kestrix::math::expm1<%1%>(%1%)");
}

template <class T, class Policy, class Tag>
void detail::expm1_initializer<T, Policy, Tag>::do_init() {
  kestrix::math::expm1(T(0.5), Policy());
}

}  // namespace math
}  // namespace kestrix

#endif
