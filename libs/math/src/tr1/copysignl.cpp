// kestrix_copysignl: x with the sign bit of y. No policy: nothing can fail.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/sign.hpp>

extern "C" KESTRIX_MATH_EXPORT long double kestrix_copysignl(long double x, long double y) noexcept {
  return kestrix::math::copysign(x, y);
}
