// kestrix_fmaxl: the larger of x and y, a NaN counting as missing data.
// Returns one of the arguments bit for bit: x when they compare equal
// (so fmax(-0, +0) is -0), y when both are NaNs.
//
// Two normal arguments (the common case) in different binades or of
// different signs are ordered by their sign and exponent fields, read where
// they lie, and the larger is loaded once; the unit's comparison would load
// both. Everything else (the same binade, zeros, subnormals, infinities,
// NaNs, the encodings the unit rejects or reads as another) takes the
// comparisons themselves.
#include <kestrix/math.h>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/fenv.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace {

// The unit's comparisons, whose operands a caller's unmasked exception
// could trap on (a signalling NaN, a subnormal): under the default control
// word, as every entry point's arithmetic (tools/fenv.hpp). The common path
// above only reads bits and needs no guard.
__attribute__((noinline)) long double fmax_of_any(long double x, long double y) {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(fmax_of_any, x, y);
  if ((kestrix::math::isnan)(x)) return y;
  if ((kestrix::math::isnan)(y)) return x;
  return (x < y) ? y : x;
}

}  // namespace

extern "C" KESTRIX_MATH_EXPORT long double kestrix_fmaxl(long double x, long double y) noexcept {
  namespace tools = kestrix::math::tools;
  bool y_larger;
  if (KESTRIX_MATH_LIKELY(tools::ordered_by_binade(x, y, &y_larger))) return tools::load(tools::select(y_larger, x, y));
  return fmax_of_any(x, y);
}
