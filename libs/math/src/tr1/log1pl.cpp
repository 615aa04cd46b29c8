// kestrix_log1pl: ln(1 + x).
#include <kestrix/math/special_functions/log1p.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type log1p(T x) {
  // log1p(-1) is a pole, reported as ERANGE with an infinite result; below -1 the logarithm is not
  // real, which is a domain error.
  return kestrix::math::log1p(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_log1pl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT_TAIL(kestrix_log1pl, x);
  return c_policies::log1p(x);
}
