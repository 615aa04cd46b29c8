// kestrix_expm1l: e^x - 1.
#include <kestrix/math/special_functions/expm1.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type expm1(const T& x) {
  // Passes x on instead of subtracting 1 from e^x: at x = 1e-30 the exponential rounds to 1 and
  // the difference would be 0.
  return kestrix::math::expm1(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_expm1l(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_expm1l, x);
  return c_policies::expm1(x);
}
