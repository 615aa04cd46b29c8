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

#include <cstdint>

#include <kestrix/math/special_functions/expm1.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/sqrt.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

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

// x given as its words (asinh's x*x, formed on integers): the same two
// forms, the test for the first on the words (the key of |x| against
// 0.75's, then the unit's own comparison, which a NaN fails), and log1p
// takes the words as they are.
template <class Policy>
KESTRIX_MATH_FORCEINLINE long double sqrt1pm1(const tools::detail::platform_slot& x, const Policy& pol) {
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  constexpr tools::value_key_type three_quarters = tools::value_key(0.75L);
  if (KESTRIX_MATH_UNLIKELY(tools::value_key(x.se & 0x7fff, x.m) >= three_quarters)) {
    const long double v = tools::from_x87_bits(static_cast<unsigned>(x.se), x.m);
    if (__builtin_fabsl(v) > 0.75L) {
      long double s = tools::sqrt(1 + v);
      return s - 1;
    }
  }
  long double half_log = kestrix::math::log1p(x, forwarding_policy()) / 2;
  return kestrix::math::expm1(half_log, pol);
}

}  // namespace math
}  // namespace kestrix

#endif
