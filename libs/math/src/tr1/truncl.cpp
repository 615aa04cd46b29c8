// kestrix_truncl: round toward zero.
#include <kestrix/math/special_functions/trunc.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE long double trunc(const T& x) {
  return kestrix::math::trunc(x, c_policy());
}
}  // namespace c_policies

// The Python loops recognise this symbol by name and compute finite doubles and floats themselves,
// so both must agree, down to trunc(-0.5) being -0.
extern "C" KESTRIX_MATH_EXPORT long double kestrix_truncl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_truncl, x);
  return c_policies::trunc(x);
}
