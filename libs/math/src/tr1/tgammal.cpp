// kestrix_tgammal: the gamma function.
#include <kestrix/math/special_functions/gamma/gamma.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type tgamma(T x) {
  // Finite arguments can overflow: Gamma(1756) = 1755! exceeds LDBL_MAX, about 1.19e4932. The
  // policy then sets errno and returns a value, so nothing is thrown.
  return kestrix::math::tgamma(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_tgammal(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_tgammal, x);
  return c_policies::tgamma(x);
}
