// Hypotenuse sqrt(x^2 + y^2) without overflow or underflow in the squares.
//
// Method: with x >= y >= 0 after taking magnitudes, return x when y <= x * 2^-63
// (y^2 is below half an ulp of x^2, so the root is x; this also gives
// hypot(0, 0) = +0), else x * sqrt(1 + (y/x)^2) with the hardware square root.
// The ratio is at most 1, so nothing overflows before the last product.
// About 1.9 ulp.
//
// Reports: an infinite argument, tested before anything else so that it wins
// over a NaN partner, and a finite pair whose hypotenuse exceeds LDBL_MAX are
// overflow errors (ERANGE, +inf). A NaN with a finite partner fails the
// ordered comparisons and gives a NaN without a report; subnormal results are
// returned without a report.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP

#include <limits>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/sqrt.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

template <class T, class Policy>
T hypot_imp(T x, T y, const Policy& pol) {
  static const char* const function = "kestrix::math::hypot<%1%>(%1%,%1%)";
  x = __builtin_fabsl(x);
  y = __builtin_fabsl(y);
  // For |x| and for the last product, which are not negative, x >= inf is
  // x == inf (a NaN fails both) and x > LDBL_MAX too; as an ordered
  // comparison with a 4-byte constant it is one test and one branch, where
  // x == inf needs a second for the unordered case and LDBL_MAX a 10-byte load.
  const T inf = tools::opaque(std::numeric_limits<T>::infinity());
  if (KESTRIX_MATH_UNLIKELY(x >= inf || y >= inf)) return policies::raise_overflow_error<T>(function, nullptr, pol);
  if (y > x) {
    T t = x;
    x = y;
    y = t;
  }
  if (y <= x * tools::epsilon<T>()) return x;
  T rat = y / x;
  T s = rat * rat;
  s = 1 + s;
  T result = x * tools::sqrt(s);
  if (KESTRIX_MATH_UNLIKELY(result >= inf))
    return policies::raise_overflow_error<T>(function, nullptr, pol);
  return result;
}

}  // namespace detail

template <class T, class U, class Policy>
inline typename tools::promote_args<T, U>::type hypot(T x, U y, const Policy& pol) {
  typedef typename tools::promote_args<T, U>::type result_type;
  return detail::hypot_imp(static_cast<result_type>(x), static_cast<result_type>(y), pol);
}

}  // namespace math
}  // namespace kestrix

#endif
