// kestrix_cbrtl: real cube root.
#include <kestrix/math/special_functions/cbrt.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type cbrt(T x) {
  // The qualified name is needed: inside c_policies a plain cbrt finds this one-argument wrapper,
  // which has no parameter for the policy.
  return kestrix::math::cbrt(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_cbrtl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_cbrtl, x);
  return c_policies::cbrt(x);
}
