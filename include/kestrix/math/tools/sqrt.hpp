// The extended-precision square root: one x87 fsqrt, correctly rounded to the
// 64-bit significand under the precision and rounding the library runs in
// (64-bit precision control, round to nearest). No libm call, so no errno:
// sqrt of a negative number is the unit's default NaN and sets nothing.
#ifndef KESTRIX_MATH_TOOLS_SQRT_HPP
#define KESTRIX_MATH_TOOLS_SQRT_HPP

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {

KESTRIX_MATH_FORCEINLINE long double sqrt(long double x) {
  long double r;
  __asm__("fsqrt" : "=t"(r) : "0"(x));
  return r;
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
