// Inverse hyperbolic cosine.
//
// Method, with y = x - 1:
//   y < 2^-31.5 (root_epsilon)    sqrt(2y) * (1 - y/12 + 3y^2/160), the
//                                 series about 1, bracket left to right;
//                                 acosh(1) = +0
//   x > 2^31.5 (1/root_epsilon)   log(x) + ln 2 (the 1/(4x^2) term is below
//                                 half an ulp)
//   x < 1.5                       log1p(y + sqrt(y^2 + 2y)), exact in y
//   otherwise                     log(x + sqrt(x^2 - 1))
// log is the platform's logl, log1p the library's own (normalised policy),
// sqrt the hardware square root. About 2.6 ulp.
//
// Reports: x < 1 (-inf included) or a NaN: domain error (EDOM, NaN). The
// final check reports acosh(+inf) = +inf as an overflow (ERANGE).
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ACOSH_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ACOSH_HPP

#include <math.h>

#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/sqrt.hpp>

namespace kestrix {
namespace math {
namespace detail {

// x travels by reference from the entry point down: logl(x) beyond 2^31.5
// then takes x's words where the entry point's caller wrote them, not from
// a copy the unit stored (a load of which waits for that store to retire).
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T acosh_imp(const T& x, const Policy& pol) {
  if (KESTRIX_MATH_UNLIKELY(x < 1 || (kestrix::math::isnan)(x)))
    return policies::raise_domain_error<T>("kestrix::math::acosh<%1%>(%1%)",
                                           "acosh requires x >= 1, but got x = %1%.", x, pol);
  T y = x - 1;
  if (y < tools::root_epsilon<T>()) {
    // The order of the bracket's terms fixes the last bits.
    T s = tools::sqrt(2 * y);
    T t = 1 - y / 12;
    T u = 3 * y;
    u = u * y;
    u = u / 160;
    t = t + u;
    return s * t;
  }
  if (x > 1 / tools::root_epsilon<T>()) return tools::platform_logl(x) + constants::ln_two<T>();
  if (x < 1.5L) {
    T w = y * y;
    w = w + 2 * y;
    w = y + tools::sqrt(w);
    return kestrix::math::log1p(w, pol);
  }
  T w = x * x;
  w = w - 1;
  return tools::platform_logl(x + tools::sqrt(w));
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type acosh(const T& x, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::acosh_imp<result_type>(x, forwarding_policy()), "kestrix::math::acosh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kestrix

#endif
