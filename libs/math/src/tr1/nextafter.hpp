// The one c_policies wrapper behind kestrix_nextafterl and kestrix_nexttowardl:
// both entry points are the same computation, the direction being a long
// double in each.
#ifndef KESTRIX_MATH_SRC_TR1_NEXTAFTER_HPP
#define KESTRIX_MATH_SRC_TR1_NEXTAFTER_HPP

#include <kestrix/math/special_functions/next.hpp>

#include "c_policy.hpp"

namespace c_policies {
template <class T> KESTRIX_MATH_FORCEINLINE long double nextafter(const T& x, const T& y) {
  return kestrix::math::nextafter(x, y, c_policy());
}
}  // namespace c_policies

#endif
