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

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>

namespace kestrix {
namespace math {
namespace detail {

template <class T, class Policy>
T atanh_imp(T x, const Policy& pol) {
  static const char* const function = "kestrix::math::atanh<%1%>(%1%)";
  if (KESTRIX_MATH_UNLIKELY(x < -1))
    return policies::raise_domain_error<T>(function, "atanh requires x >= -1, but got x = %1%.", x, pol);
  if (KESTRIX_MATH_UNLIKELY(x > 1))
    return policies::raise_domain_error<T>(function, "atanh requires x <= 1, but got x = %1%.", x, pol);
  if (KESTRIX_MATH_UNLIKELY((kestrix::math::isnan)(x)))
    return policies::raise_domain_error<T>(function, "atanh requires -1 <= x <= 1, but got x = %1%.", x, pol);
  if (KESTRIX_MATH_UNLIKELY(x == -1)) return -policies::raise_overflow_error<T>(function, nullptr, pol);
  if (KESTRIX_MATH_UNLIKELY(x == 1)) return policies::raise_overflow_error<T>(function, nullptr, pol);
  T a = __builtin_fabsl(x);
  if (a >= tools::forth_root_epsilon<T>()) {
    if (a < 0.5L) {
      T d = kestrix::math::log1p(x, pol) - kestrix::math::log1p(-x, pol);
      return d / 2;
    }
    T q = (1 + x) / (1 - x);
    return tools::platform_logl(q) / 2;
  }
  T result = x;
  if (a >= tools::root_epsilon<T>()) {
    T c = x * x;
    c = c * x;
    c = c / 3;
    result = x + c;
  }
  return result;
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type atanh(T x, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::atanh_imp(static_cast<result_type>(x), forwarding_policy()), "kestrix::math::atanh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kestrix

#endif
