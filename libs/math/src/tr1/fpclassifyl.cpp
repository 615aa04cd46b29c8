// The six classification exports of kestrix::math::tr1, for long double.
#include <kestrix/math/tr1.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/sign.hpp>

namespace kestrix {
namespace math {
namespace tr1 {

template <class T> bool signbit(T x) { return kestrix::math::signbit(x) != 0; }
template <class T> int fpclassify(T x) { return kestrix::math::fpclassify(x); }
template <class T> bool isfinite(T x) { return kestrix::math::isfinite(x); }
template <class T> bool isinf(T x) { return kestrix::math::isinf(x); }
template <class T> bool isnan(T x) { return kestrix::math::isnan(x); }
template <class T> bool isnormal(T x) { return kestrix::math::isnormal(x); }

template bool signbit<long double>(long double);
template int fpclassify<long double>(long double);
template bool isfinite<long double>(long double);
template bool isinf<long double>(long double);
template bool isnan<long double>(long double);
template bool isnormal<long double>(long double);

}  // namespace tr1
}  // namespace math
}  // namespace kestrix
