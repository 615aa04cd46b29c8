// kestrix_atanhl: inverse hyperbolic tangent.
#include <kestrix/math/special_functions/atanh.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type atanh(const T& x) {
  // At +-1, a pole, the result is infinite with ERANGE in errno; beyond, as at 2, no real value
  // exists and the policy reports a domain error.
  return kestrix::math::atanh(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_atanhl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_atanhl, x);
  return c_policies::atanh(x);
}
