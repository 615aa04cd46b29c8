// kestrix_llroundl: round to nearest into long long.
#include <kestrix/math/special_functions/round.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE long long llround(const T& x) {
  return kestrix::math::llround(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long long kestrix_llroundl(long double x) noexcept {
  return c_policies::llround(x);
}
