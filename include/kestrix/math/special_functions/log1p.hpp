// log1p(x) = ln(1 + x), accurate for x near zero.
//
// The library owns the argument checks and their reports; every accepted
// argument (x > -1, +inf and NaN included) goes to the platform's log1pl and
// its result is returned as it comes back, with no final result check:
//   x < -1, -inf included   domain error: NaN, EDOM
//   x = -1                  overflow error: -inf, ERANGE
//   anything else           log1pl(x), errno untouched by the library
// On this platform log1pl writes errno only for x <= -1, which never reaches
// it, so tiny and subnormal arguments (returned as x itself) report nothing.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP

#include <math.h>

#include <kestrix/math/policies/error_handling.hpp>

namespace kestrix {
namespace math {

// Generic only in the policy: instantiated with c_policy for kestrix_log1pl
// and with the normalised policy for the inverse hyperbolic functions.
template <class Policy>
KESTRIX_MATH_FORCEINLINE long double log1p(long double x, const Policy& pol) {
  static const char* const function = "log1p<%1%>(%1%)";
  if (KESTRIX_MATH_UNLIKELY(x < -1))
    return policies::raise_domain_error(function, "log1p(x) requires x > -1, but got x = %1%.", x, pol);
  if (KESTRIX_MATH_UNLIKELY(x == -1)) return -policies::raise_overflow_error<long double>(function, nullptr, pol);
  return ::log1pl(x);
}

}  // namespace math
}  // namespace kestrix

#endif
