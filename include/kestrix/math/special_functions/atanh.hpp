// Inverse hyperbolic tangent.
//
// Method, on -1 < x < 1:
//   |x| < 2^-15.75 (forth_root_epsilon)  x + x^3/3 from 2^-31.5 (root_epsilon)
//                                        up, x itself below (a zero keeps its
//                                        sign)
//   |x| < 0.5                            (log1p(x) - log1p(-x)) / 2
//   otherwise                            log((1 + x) / (1 - x)) / 2
// No reflection: the series and the log1p difference are exactly odd; in the
// quotient form the smaller of 1 + x and 1 - x is exact and the two quotients are rounded
// separately. The neighbours of +-1, +-(1 - 2^-64), take the quotient form
// and give +-22.52 (1 + x rounds to 2, 1 - x = 2^-64 is exact). log is the
// platform's logl, log1p the library's own (normalised policy). About 2.5 ulp.
//
// Reports: x < -1 (-inf included), x > 1 (+inf included) and a NaN: domain
// errors (EDOM, NaN), each with its own message. x = -1 and x = 1 exactly:
// overflow errors, -inf and +inf (ERANGE). The final check reports a
// subnormal argument, returned as itself, as a denormal result (ERANGE).
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ATANH_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ATANH_HPP

#include <math.h>

#include <cstdint>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

// The reports, in the method's order: the domain's two ends, a NaN, the two
// poles. True when one of them fired, with its value in *r.
template <class T, class Policy>
KESTRIX_MATH_COLD bool atanh_reported(const T& x, T* r, const Policy& pol) {
  static const char* const function = "kestrix::math::atanh<%1%>(%1%)";
  if (x < -1)
    *r = policies::raise_domain_error<T>(function, "atanh requires x >= -1, but got x = %1%.", x, pol);
  else if (x > 1)
    *r = policies::raise_domain_error<T>(function, "atanh requires x <= 1, but got x = %1%.", x, pol);
  else if ((kestrix::math::isnan)(x))
    *r = policies::raise_domain_error<T>(function, "atanh requires -1 <= x <= 1, but got x = %1%.", x, pol);
  else if (x == -1)
    *r = -policies::raise_overflow_error<T>(function, nullptr, pol);
  else if (x == 1)
    *r = policies::raise_overflow_error<T>(function, nullptr, pol);
  else
    return false;
  return true;
}

// Whether x is a valid operand (zero, subnormal, pseudo-denormal or normal)
// with |x| < 1, by its words: then none of the reports can fire, and the
// unit's five comparisons are skipped. Everything else (|x| >= 1, the
// infinities, NaNs and the encodings the unit rejects) takes them.
KESTRIX_MATH_FORCEINLINE bool atanh_inside(const tools::detail::platform_slot& b) {
  const std::uint64_t field = b.se & 0x7fff;
  return field < 0x3fff && (field == 0 || (b.m & tools::integer_bit) != 0);
}

// x travels by reference from the entry point down: its words, where the
// entry point's caller wrote them, decide the reports' common case and the
// thresholds, and log1pl(x) and log1pl(-x) take them (with the sign bit
// flipped for -x) without a store of x or -x by the unit, which log1pl's
// loads would wait on.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T atanh_imp(const T& x, const Policy& pol) {
  const tools::detail::platform_slot bits = tools::detail::slot_of(x);
  if (KESTRIX_MATH_UNLIKELY(!atanh_inside(bits))) {
    T r;
    if (atanh_reported(x, &r, pol)) return r;
  }
  const tools::value_key_type a = tools::value_key(bits.se & 0x7fff, bits.m);
  constexpr tools::value_key_type forth_root = tools::value_key(tools::forth_root_epsilon<T>());
  constexpr tools::value_key_type half = tools::value_key(0.5L);
  constexpr tools::value_key_type root = tools::value_key(tools::root_epsilon<T>());
  if (a >= forth_root) {
    if (a < half) {
      const tools::detail::platform_slot minus_bits{bits.m, bits.se ^ 0x8000};
      T d = kestrix::math::log1p(bits, pol) - kestrix::math::log1p(minus_bits, pol);
      return d / 2;
    }
    T q = (1 + x) / (1 - x);
    return tools::platform_logl_of_computed(q) / 2;
  }
  T result = x;
  if (a >= root) {
    T c = x * x;
    c = c * x;
    c = c / 3;
    result = x + c;
  }
  return result;
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type atanh(const T& x, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::atanh_imp<result_type>(x, forwarding_policy()), "kestrix::math::atanh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kestrix

#endif
