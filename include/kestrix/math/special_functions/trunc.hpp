// Truncation toward zero: trunc to long double, itrunc to int.
//
// trunc(v): a non-finite v is a rounding error (ERANGE; LDBL_MAX for +inf,
// -LDBL_MAX for -inf and NaN); otherwise ceil(v) for v < 0, floor(v) else, so
// a zero keeps its sign and (-1, 0) gives -0.
// itrunc(v): trunc, then a rounding error for a result outside
// [-2^31, 2^31 - 1] (INT_MAX if v > 0, else INT_MIN). The limits are exact in
// the 64-bit significand, so the range test is exact.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_TRUNC_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_TRUNC_HPP

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>

namespace kestrix {
namespace math {
namespace detail {

struct trunc_tag {};

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T trunc(const T& v, const Policy& pol, trunc_tag) {
  if (KESTRIX_MATH_UNLIKELY(!(kestrix::math::isfinite)(v)))
    return policies::raise_rounding_error("kestrix::math::trunc<%1%>(%1%)", nullptr, v, v, pol);
  return (v < 0) ? tools::ceil(v) : tools::floor(v);
}

}  // namespace detail

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type trunc(const T& v, const Policy& pol) {
  return detail::trunc(v, pol, detail::trunc_tag());
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE int itrunc(const T& v, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  result_type r = kestrix::math::trunc(v, pol);
  if (KESTRIX_MATH_UNLIKELY(r > static_cast<result_type>(2147483647) || r < static_cast<result_type>(-2147483647 - 1)))
    return policies::raise_rounding_error("kestrix::math::itrunc<%1%>(%1%)", nullptr, static_cast<result_type>(v), 0,
                                          pol);
  return static_cast<int>(tools::integral_to_llong(r));  // r integral and in range: exact
}

}  // namespace math
}  // namespace kestrix

#endif
