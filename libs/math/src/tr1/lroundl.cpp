// kestrix_lroundl: round to nearest into long.
#include <kestrix/math/special_functions/round.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE long lround(const T& x) {
  return kestrix::math::lround(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long kestrix_lroundl(long double x) noexcept {
  return c_policies::lround(x);
}
