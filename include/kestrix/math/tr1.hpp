/* Classification of long double values, exported by libkestrix_math.so.
 *
 * isnan, isinf, isfinite and isnormal are the x87 unit's own comparisons: the
 * encodings the unit rejects as operands (unnormals, pseudo-infinities,
 * pseudo-NaNs) count as NaNs. fpclassify returns the platform's FP_* codes.
 * signbit reads the sign bit of any encoding. None of them touches errno.
 *
 * C++98 on. The library exports each template for long double only: the
 * header declares that specialisation, and a call with another argument type
 * (1.0, 1.0f, 1) stops compiling with a message naming long double rather
 * than failing at link time. No name here is followed by "(": a function-like
 * macro of the same name (C's <math.h> defines isnan, isinf, isfinite,
 * isnormal, fpclassify and signbit as macros) cannot expand in this header;
 * where such a macro is in force, call "(kestrix::math::tr1::isnan)(x)". */
#ifndef KESTRIX_MATH_TR1_HPP
#define KESTRIX_MATH_TR1_HPP

#if __cplusplus >= 201103L
#define KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(name)                                                    \
  static_assert(sizeof(T) != sizeof(T), "kestrix::math::tr1::" #name " is exported for long double " \
                                        "only: pass a long double (1.0L), or use std::" #name)
#else
#define KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(name) \
  (void)sizeof(kestrix::math::tr1::detail::name##_is_exported_for_long_double_only<sizeof(T) != sizeof(T)>)
#endif

namespace kestrix {
namespace math {
namespace tr1 {

#if __cplusplus < 201103L
namespace detail {
// Before static_assert: a class never defined, whose name is the message.
template <bool> struct signbit_is_exported_for_long_double_only;
template <bool> struct fpclassify_is_exported_for_long_double_only;
template <bool> struct isfinite_is_exported_for_long_double_only;
template <bool> struct isinf_is_exported_for_long_double_only;
template <bool> struct isnan_is_exported_for_long_double_only;
template <bool> struct isnormal_is_exported_for_long_double_only;
}  // namespace detail
#endif

// Only instantiated for a type other than long double, whose specialisation
// below the library defines: x is unused, the assertion always fails.
template <class T> bool (signbit)(T) { KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(signbit); return false; }
template <class T> int (fpclassify)(T) { KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(fpclassify); return 0; }
template <class T> bool (isfinite)(T) { KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(isfinite); return false; }
template <class T> bool (isinf)(T) { KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(isinf); return false; }
template <class T> bool (isnan)(T) { KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(isnan); return false; }
template <class T> bool (isnormal)(T) { KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE(isnormal); return false; }

template <> __attribute__((visibility("default"))) bool signbit<long double>(long double x);
template <> __attribute__((visibility("default"))) int fpclassify<long double>(long double x);
template <> __attribute__((visibility("default"))) bool isfinite<long double>(long double x);
template <> __attribute__((visibility("default"))) bool isinf<long double>(long double x);
template <> __attribute__((visibility("default"))) bool isnan<long double>(long double x);
template <> __attribute__((visibility("default"))) bool isnormal<long double>(long double x);

}  // namespace tr1
}  // namespace math
}  // namespace kestrix

#undef KESTRIX_MATH_TR1_ONLY_LONG_DOUBLE

#endif
