// Polynomial and rational evaluation with fixed coefficient arrays.
//
// The order of operations below fixes the last bits of every family's result:
// each product and each sum is rounded to extended precision before it is
// used, and no build flag may reorder or contract them.
#ifndef KESTRIX_MATH_TOOLS_RATIONAL_HPP
#define KESTRIX_MATH_TOOLS_RATIONAL_HPP

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {
namespace detail {

// Coefficient k of a table, in the evaluation's type (a split_coefficient
// element converts to its exact long double).
template <class V, class T>
KESTRIX_MATH_FORCEINLINE V coefficient(const T* a, int k) {
  return static_cast<V>(a[k]);
}

template <class A, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_polynomial_c_imp(const A& a, const V& z, const std::integral_constant<int, 6>*) {
  // Second-order Horner: even chain E and odd chain O in x2 = z*z.
  // The final sum O + E; its operand order does not change the result.
  V x2 = z * z;
  V e = coefficient<V>(a, 4) * x2 + coefficient<V>(a, 2);
  e = e * x2 + coefficient<V>(a, 0);
  V o = coefficient<V>(a, 5) * x2 + coefficient<V>(a, 3);
  o = o * x2 + coefficient<V>(a, 1);
  o = o * z;
  return o + e;
}

template <class A, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_polynomial_c_imp(const A& a, const V& z, const std::integral_constant<int, 7>*) {
  V x2 = z * z;
  V e = coefficient<V>(a, 6) * x2 + coefficient<V>(a, 4);
  e = e * x2 + coefficient<V>(a, 2);
  e = e * x2 + coefficient<V>(a, 0);
  V o = coefficient<V>(a, 5) * x2 + coefficient<V>(a, 3);
  o = o * x2 + coefficient<V>(a, 1);
  o = o * z;
  return e + o;
}

template <class A, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_polynomial_c_imp(const A& a, const V& z, const std::integral_constant<int, 8>*) {
  V x2 = z * z;
  V e = coefficient<V>(a, 6) * x2 + coefficient<V>(a, 4);
  e = e * x2 + coefficient<V>(a, 2);
  e = e * x2 + coefficient<V>(a, 0);
  V o = coefficient<V>(a, 7) * x2 + coefficient<V>(a, 5);
  o = o * x2 + coefficient<V>(a, 3);
  o = o * x2 + coefficient<V>(a, 1);
  o = o * z;
  return o + e;
}

template <class A, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_polynomial_c_imp(const A& a, const V& z, const std::integral_constant<int, 9>*) {
  V x2 = z * z;
  V e = coefficient<V>(a, 8) * x2 + coefficient<V>(a, 6);
  e = e * x2 + coefficient<V>(a, 4);
  e = e * x2 + coefficient<V>(a, 2);
  e = e * x2 + coefficient<V>(a, 0);
  V o = coefficient<V>(a, 7) * x2 + coefficient<V>(a, 5);
  o = o * x2 + coefficient<V>(a, 3);
  o = o * x2 + coefficient<V>(a, 1);
  o = o * z;
  return e + o;
}

// First-order Horner for 17 terms. For z <= 1 both polynomials in z; above 1
// (and for a NaN, which fails the test) both in w = 1/z with the coefficients
// reversed, which divides numerator and denominator alike by z^16 and keeps
// every intermediate bounded. The integer denominators convert exactly: every
// 64-bit unsigned integer fits the 64-bit significand.
template <class A, class U, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_rational_c_imp(const A& a, const U* b, const V& z,
                                                   const std::integral_constant<int, 17>*) {
  if (z <= 1) {
    V num = coefficient<V>(a, 16);
    V denom = static_cast<V>(b[16]);
    for (int k = 15; k >= 0; --k) {
      num = num * z + coefficient<V>(a, k);
      denom = denom * z + static_cast<V>(b[k]);
    }
    return num / denom;
  }
  V w = 1 / z;
  V num = coefficient<V>(a, 0);
  V denom = static_cast<V>(b[0]);
  for (int k = 1; k <= 16; ++k) {
    num = num * w + coefficient<V>(a, k);
    denom = denom * w + static_cast<V>(b[k]);
  }
  return num / denom;
}

}  // namespace detail

// a[0] + a[1] z + ... + a[N-1] z^(N-1), N = 6 to 9.
template <std::size_t N, class T, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_polynomial(const T (&a)[N], const V& z) {
  static_assert(N >= 6 && N <= 9, "evaluate_polynomial is written out for 6 to 9 terms");
  typedef std::integral_constant<int, static_cast<int>(N)> tag_type;
  return detail::evaluate_polynomial_c_imp(a, z, static_cast<tag_type const*>(nullptr));
}

// (a[0] + ... + a[N-1] z^(N-1)) / (b[0] + ... + b[N-1] z^(N-1)), N = 17.
template <std::size_t N, class T, class U, class V>
KESTRIX_MATH_FORCEINLINE V evaluate_rational(const T (&a)[N], const U (&b)[N], const V& z) {
  static_assert(N == 17, "evaluate_rational is written out for 17 terms");
  typedef std::integral_constant<int, static_cast<int>(N)> tag_type;
  return detail::evaluate_rational_c_imp(a, b, z, static_cast<tag_type const*>(nullptr));
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
