// kestrix_nextafterl: the representable neighbour of x in the direction of y.
#include <kestrix/math/special_functions/next.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE long double nextafter(const T& x, const T& y) {
  return kestrix::math::nextafter(x, y, c_policy());
}
}  // namespace c_policies

extern "C" KESTRIX_MATH_EXPORT long double kestrix_nextafterl(long double x, long double y) {
  return c_policies::nextafter(x, y);
}
