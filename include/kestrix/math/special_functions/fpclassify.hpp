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

#include <cstdint>
#include <cstring>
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

// The platform's five-way classification read off the 80-bit pattern, with
// no call: exponent field 0 is a zero (significand 0), a subnormal (integer
// bit clear) or a pseudo-denormal, which the unit reads as a normal number;
// exponent field 0x7fff is an infinity only with the significand exactly
// 2^63 (pseudo-infinities are NaNs); any other exponent is normal only with
// the integer bit set (unnormals are NaNs).
template <class T> KESTRIX_MATH_FORCEINLINE int fpclassify_imp(T x, native_tag) {
  static_assert(std::numeric_limits<T>::digits == 64, "fpclassify_imp reads the x87 80-bit pattern");
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, &x, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  const unsigned e = se & 0x7fffu;
  const bool integer_bit = (m >> 63) != 0;
  if (e == 0) return m == 0 ? FP_ZERO : (integer_bit ? FP_NORMAL : FP_SUBNORMAL);
  if (e == 0x7fffu) return m == 0x8000000000000000ULL ? FP_INFINITE : FP_NAN;
  return integer_bit ? FP_NORMAL : FP_NAN;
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
