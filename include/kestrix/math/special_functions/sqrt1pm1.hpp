// sqrt1pm1(x) = sqrt(1 + x) - 1 without cancellation for small x.
//
// Method: for |x| > 0.75 the subtraction loses at most a bit and
// sqrt(1 + x) - 1 is used directly (hardware square root); for |x| <= 0.75,
// expm1(log1p(x) / 2), both the library's own with the normalised policy, so
// the result keeps full relative accuracy as x goes to zero. Reports nothing
// of its own and applies no result check; within the library only asinh calls
// it, with x = a^2 in [2^-31.5, 0.25), so only the second form is reached.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_SQRT1PM1_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_SQRT1PM1_HPP

#include <kestrix/math/special_functions/expm1.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/tools/sqrt.hpp>

namespace kestrix {
namespace math {

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type sqrt1pm1(const T& val, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  result_type x = static_cast<result_type>(val);
  if (__builtin_fabsl(x) > 0.75L) {
    result_type s = tools::sqrt(1 + x);
    return s - 1;
  }
  result_type half_log = kestrix::math::log1p(x, forwarding_policy()) / 2;
  return kestrix::math::expm1(half_log, pol);
}

}  // namespace math
}  // namespace kestrix

#endif
