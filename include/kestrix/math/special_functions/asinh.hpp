// Inverse hyperbolic sine.
//
// Method, for x >= 2^-15.75 (forth_root_epsilon):
//   x > 2^31.5 (1/root_epsilon)  log(x) + ln 2 + 1/(4x^2); where 4x^2
//                                overflows the last term is 0, and +inf
//                                gives +inf
//   x < 0.5                      log1p(x + sqrt1pm1(x^2)), no cancellation
//                                in sqrt(1 + x^2) - 1
//   otherwise                    log(x + sqrt(x^2 + 1))
// x <= -2^-15.75 is -asinh(-x), the forms above at -x through the result
// check as the generic entry point makes them, so the function is exactly
// odd. |x| < 2^-15.75: x - x^3/6 from 2^-31.5
// (root_epsilon) up, x itself below (a zero keeps its sign). log is the
// platform's logl, log1p/expm1 the library's own (normalised policy). About
// 3.8 ulp.
//
// Reports: a NaN is a domain error (EDOM, NaN). The final check reports
// asinh(+-inf) = +-inf (ERANGE) and a subnormal argument, returned as itself,
// as a denormal result (ERANGE).
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ASINH_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ASINH_HPP

#include <math.h>

#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/special_functions/sqrt1pm1.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/sqrt.hpp>

namespace kestrix {
namespace math {

namespace detail {

// The three forms for x >= 2^-15.75 (the routine's own branches there);
// bits are x's words, which logl(x) takes as they are.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T asinh_of_large(T x, const tools::detail::platform_slot& bits, const Policy& pol) {
  if (x > 1 / tools::root_epsilon<T>()) {
    // The order of the three terms fixes the last bits.
    T r = tools::platform_logl(bits) + constants::ln_two<T>();
    T q = 4 * x;
    q = q * x;
    return r + 1 / q;
  }
  if (x < 0.5L) {
    T w = x + kestrix::math::sqrt1pm1(x * x, pol);
    return kestrix::math::log1p(w, pol);
  }
  T w = x * x;
  w = w + 1;
  return tools::platform_logl(x + tools::sqrt(w));
}

// x travels by reference from the entry point down, and its words are read
// where the entry point's caller wrote them: logl(x) beyond 2^31.5 takes
// them as they are, and logl(-x) the same with the sign bit cleared, where
// a copy of x or -x stored by the unit would make logl's loads wait for
// that store to retire.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T asinh_imp(const T& x, const Policy& pol) {
  static const char* const function = "kestrix::math::asinh<%1%>(%1%)";
  const tools::detail::platform_slot bits = tools::detail::slot_of(x);
  if (KESTRIX_MATH_UNLIKELY((kestrix::math::isnan)(x)))
    return policies::raise_domain_error<T>(function, "asinh requires a finite argument, but got x = %1%.", x, pol);
  if (x >= tools::forth_root_epsilon<T>()) return asinh_of_large(x, bits, pol);
  // -asinh(-x) as the generic entry gives it: for -x >= 2^-15.75 its routine
  // (the NaN test fails, the first branch holds) computes asinh_of_large(-x),
  // and the entry passes that through the result check. Made here directly:
  // the same value and report, without a second, out-of-line pass through
  // the routine, whose argument the unit would store and load again.
  if (x <= -tools::forth_root_epsilon<T>())
    return -policies::checked_narrowing_cast<T, Policy>(
        asinh_of_large(T(-x), tools::detail::platform_slot{bits.m, bits.se ^ 0x8000}, pol), function);
  T result = x;
  if (__builtin_fabsl(x) >= tools::root_epsilon<T>()) {
    T c = x * x;
    c = c * x;
    c = c / 6;
    result = x - c;
  }
  return result;
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type asinh(const T& x, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::asinh_imp<result_type>(x, forwarding_policy()), "kestrix::math::asinh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kestrix

#endif
