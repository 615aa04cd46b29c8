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
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

// x travels by reference from the entry point down: logl(x) beyond 2^31.5
// then takes x's words where the entry point's caller wrote them, not from
// a copy the unit stored (a load of which waits for that store to retire).
// Once x has passed the domain test (x >= 1, no NaN), the thresholds are
// tested on those words too, without loading them as 10-byte constants.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T acosh_imp(const T& x, const Policy& pol) {
  if (KESTRIX_MATH_UNLIKELY(x < 1 || (kestrix::math::isnan)(x)))
    return policies::raise_domain_error<T>("kestrix::math::acosh<%1%>(%1%)",
                                           "acosh requires x >= 1, but got x = %1%.", x, pol);
  const tools::detail::platform_slot bits = tools::detail::slot_of(x);
  const tools::value_key_type k = tools::value_key(bits.se, bits.m);
  // y < root_epsilon is x < 1 + root_epsilon, which rounds up to
  // one_plus_root: below 2, y = x - 1 is exact and a multiple of 2^-63, so
  // y < root_epsilon holds exactly up to the value below one_plus_root.
  constexpr T one_plus_root = 1 + tools::root_epsilon<T>();
  static_assert(one_plus_root - 1 > tools::root_epsilon<T>(), "1 + root_epsilon rounds up");
  constexpr tools::value_key_type series_end = tools::value_key(one_plus_root);
  constexpr tools::value_key_type inverse_root = tools::value_key(1 / tools::root_epsilon<T>());
  constexpr tools::value_key_type log1p_end = tools::value_key(1.5L);
  T y = x - 1;
  if (k < series_end) {
    // The order of the bracket's terms fixes the last bits.
    T s = tools::sqrt(2 * y);
    T t = 1 - y / 12;
    T u = 3 * y;
    u = u * y;
    u = u / 160;
    t = t + u;
    return s * t;
  }
  if (k > inverse_root) return tools::platform_logl(bits) + constants::ln_two<T>();
  if (k < log1p_end) {
    T w = y * y;
    w = w + 2 * y;
    w = y + tools::sqrt(w);
    return kestrix::math::log1p(w, pol);
  }
  T w = x * x;
  w = w - 1;
  return tools::platform_logl_of_computed(x + tools::sqrt(w));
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
