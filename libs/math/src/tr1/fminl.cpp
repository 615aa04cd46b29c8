// kestrix_fminl: the smaller of x and y, a NaN counting as missing data.
// Returns one of the arguments bit for bit: x when they compare equal
// (so fmin(-0, +0) is -0), y when both are NaNs.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/fpclassify.hpp>

extern "C" KESTRIX_MATH_EXPORT long double kestrix_fminl(long double x, long double y) {
  if ((kestrix::math::isnan)(x)) return y;
  if ((kestrix::math::isnan)(y)) return x;
  return (y < x) ? y : x;
}
