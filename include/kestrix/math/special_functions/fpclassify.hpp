// Classification of extended-precision values.
//
// isnan, isinf, isfinite and isnormal are the hardware's ordered comparisons:
// an encoding the x87 unit rejects as an operand (nonzero exponent with the
// integer bit clear: unnormals, pseudo-infinities, pseudo-NaNs) compares
// unordered, so it is a NaN here and neither infinite, finite nor normal.
// fpclassify gives the platform's __fpclassifyl code for every encoding.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_FPCLASSIFY_HPP

#include <math.h>

#include <limits>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace detail {

struct native_tag {};

template <class T> KESTRIX_MATH_FORCEINLINE bool isnan_impl(T x, native_tag) { return !(x == x); }

template <class T> KESTRIX_MATH_FORCEINLINE bool isinf_impl(T x, native_tag) {
  return __builtin_fabsl(x) >= std::numeric_limits<T>::infinity();
}

template <class T> KESTRIX_MATH_FORCEINLINE bool isfinite_impl(T x, native_tag) {
  return x == x && __builtin_fabsl(x) < std::numeric_limits<T>::infinity();
}

template <class T> KESTRIX_MATH_FORCEINLINE bool isnormal_impl(T x, native_tag) {
  T a = __builtin_fabsl(x);
  return x == x && a < std::numeric_limits<T>::infinity() && a >= (std::numeric_limits<T>::min)();
}

// The platform's five-way classification by ordered comparisons, without a
// call and without leaving the registers: every encoding the unit rejects as
// an operand (unnormals, pseudo-infinities, pseudo-NaNs) compares unordered
// and is a NaN, as the platform says; a pseudo-denormal (exponent field 0,
// integer bit set) is worth at least LDBL_MIN and is normal, as the platform
// says; subnormals lie strictly between 0 and LDBL_MIN.
template <class T> KESTRIX_MATH_FORCEINLINE int fpclassify_imp(T x, native_tag) {
  const T a = __builtin_fabsl(x);
  if (KESTRIX_MATH_UNLIKELY(!(x == x))) return FP_NAN;
  if (KESTRIX_MATH_UNLIKELY(a == std::numeric_limits<T>::infinity())) return FP_INFINITE;
  if (KESTRIX_MATH_LIKELY(a >= (std::numeric_limits<T>::min)())) return FP_NORMAL;
  return a == 0 ? FP_ZERO : FP_SUBNORMAL;
}

}  // namespace detail

template <class T> KESTRIX_MATH_FORCEINLINE bool isnan(T x) { return detail::isnan_impl(x, detail::native_tag()); }
template <class T> KESTRIX_MATH_FORCEINLINE bool isinf(T x) { return detail::isinf_impl(x, detail::native_tag()); }
template <class T> KESTRIX_MATH_FORCEINLINE bool isfinite(T x) {
  return detail::isfinite_impl(x, detail::native_tag());
}
template <class T> KESTRIX_MATH_FORCEINLINE bool isnormal(T x) {
  return detail::isnormal_impl(x, detail::native_tag());
}
template <class T> KESTRIX_MATH_FORCEINLINE int fpclassify(T x) {
  return detail::fpclassify_imp(x, detail::native_tag());
}

}  // namespace math
}  // namespace kestrix

#endif
