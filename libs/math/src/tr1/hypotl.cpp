// kestrix_hypotl: sqrt(x^2 + y^2) without intermediate overflow.
#include <kestrix/math/special_functions/hypot.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T, class U>
KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T, U>::type hypot(T x, U y) {
  return kestrix::math::hypot(x, y, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_hypotl(long double x, long double y) noexcept {
  // Both arguments are named, as both enter the arithmetic. For x = y = 1e4000 each square would
  // exceed LDBL_MAX, though the result, about 1.41e4000, fits.
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_hypotl, x, y);
  return c_policies::hypot(x, y);
}
