// kestrix_acoshl: inverse hyperbolic cosine.
#include <kestrix/math/special_functions/acosh.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type acosh(const T& x) {
  // An argument below 1 has no real result; c_policy makes such a domain error set errno and
  // return a value instead of throwing.
  return kestrix::math::acosh(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_acoshl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_acoshl, x);
  return c_policies::acosh(x);
}
