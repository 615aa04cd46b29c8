// kestrix_asinhl: inverse hyperbolic sine.
#include <kestrix/math/special_functions/asinh.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type asinh(const T& x) {
  return kestrix::math::asinh(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_asinhl(long double x) noexcept {
  // Must stay ahead of the call below, so that its arithmetic runs under the default control word
  // and not the caller's unmasked exceptions.
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_asinhl, x);
  return c_policies::asinh(x);
}
