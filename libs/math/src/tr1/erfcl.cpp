// kestrix_erfcl: the complementary error function 1 - erf(x).
#include <kestrix/math/special_functions/erf.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type erfc(const T& x) {
  // Not formed as 1 - erf(x): at x = 7 erf rounds to 1 in long double and the difference would be
  // 0, while erfc is about 4.2e-23.
  return kestrix::math::erfc(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_erfcl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_erfcl, x);
  return c_policies::erfc(x);
}
