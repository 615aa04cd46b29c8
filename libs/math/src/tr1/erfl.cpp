// kestrix_erfl: the error function.
#include <kestrix/math/special_functions/erf.hpp>

#include "c_policy.hpp"

namespace c_policies {
// The reference binds to the entry point's own parameter, so after inlining the argument can be
// read in its stack slot without a copy.
template <class T> KESTRIX_MATH_FORCEINLINE typename kestrix::math::tools::promote_args<T>::type erf(const T& x) {
  return kestrix::math::erf(x, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_erfl(long double x) noexcept {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(kestrix_erfl, x);
  return c_policies::erf(x);
}
