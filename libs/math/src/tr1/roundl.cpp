// kestrix_roundl: round to nearest, halfway cases away from zero.
#include <kestrix/math/special_functions/round.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE long double round(const T& x) {
  return kestrix::math::round(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_roundl(long double x) noexcept {
  return c_policies::round(x);
}
