// kestrix_lgammal: log |Gamma(x)|; the sign of Gamma is never written.
#include <kestrix/math/special_functions/gamma/lgamma.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type lgamma(const T& x) {
  return kestrix::math::lgamma(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_lgammal(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_lgammal, x);
  return c_policies::lgamma(x);
}
