/* Classification of long double values, exported by libkestrix_math.so.
 *
 * isnan, isinf, isfinite and isnormal are the x87 unit's own comparisons: the
 * encodings the unit rejects as operands (unnormals, pseudo-infinities,
 * pseudo-NaNs) count as NaNs. fpclassify returns the platform's FP_* codes.
 * signbit reads the sign bit of any encoding. None of them touches errno. */
#ifndef KESTRIX_MATH_TR1_HPP
#define KESTRIX_MATH_TR1_HPP

namespace kestrix {
namespace math {
namespace tr1 {

template <class T> __attribute__((visibility("default"))) bool signbit(T x);
template <class T> __attribute__((visibility("default"))) int fpclassify(T x);
template <class T> __attribute__((visibility("default"))) bool isfinite(T x);
template <class T> __attribute__((visibility("default"))) bool isinf(T x);
template <class T> __attribute__((visibility("default"))) bool isnan(T x);
template <class T> __attribute__((visibility("default"))) bool isnormal(T x);

extern template bool signbit<long double>(long double);
extern template int fpclassify<long double>(long double);
extern template bool isfinite<long double>(long double);
extern template bool isinf<long double>(long double);
extern template bool isnan<long double>(long double);
extern template bool isnormal<long double>(long double);

}  // namespace tr1
}  // namespace math
}  // namespace kestrix

#endif
