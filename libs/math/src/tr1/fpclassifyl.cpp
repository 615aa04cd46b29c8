// The six classification exports of kestrix::math::tr1, for long double:
// the specialisations that <kestrix/math/tr1.hpp> declares (the same symbols
// as instantiations of the templates), on 64-byte lines as the entry points.
#include <kestrix/math/tr1.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/sign.hpp>
#include <kestrix/math/tools/config.hpp>
#include <kestrix/math/tools/fenv.hpp>

namespace kestrix {
namespace math {
namespace tr1 {

// signbit reads a bit, as copysign moves one: no environment reaches it.
template <> KESTRIX_MATH_EXPORT bool signbit<long double>(long double x) { return kestrix::math::signbit(x) != 0; }
template <> KESTRIX_MATH_EXPORT int fpclassify<long double>(long double x) {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(fpclassify<long double>, x);
  return kestrix::math::fpclassify(x);
}
template <> KESTRIX_MATH_EXPORT bool isfinite<long double>(long double x) {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(isfinite<long double>, x);
  return kestrix::math::isfinite(x);
}
template <> KESTRIX_MATH_EXPORT bool isinf<long double>(long double x) {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(isinf<long double>, x);
  return kestrix::math::isinf(x);
}
template <> KESTRIX_MATH_EXPORT bool isnan<long double>(long double x) {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(isnan<long double>, x);
  return kestrix::math::isnan(x);
}
template <> KESTRIX_MATH_EXPORT bool isnormal<long double>(long double x) {
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(isnormal<long double>, x);
  return kestrix::math::isnormal(x);
}

}  // namespace tr1
}  // namespace math
}  // namespace kestrix
