// Real cube root.
//
// Method: for z = m * 2^e with m in [0.5, 1) (frexp), a degree-5 polynomial P
// gives cbrt(m) to about 1.2e-6 relative; it is scaled by 2^q, q = e / 3
// truncated toward zero (an integer shift converted exactly for |q| < 64,
// ldexp beyond), and by correction[r + 2] = 2^(r/3) for the remainder
// r = e - 3q in [-2, 2]. Halley's iteration for g^3 = z then runs until its
// step is within 2^-23 of the identity, at least once:
//   e < 16381:  product form     g = g * (g^3 + 2z) / (2g^3 + z)
//   e >= 16381: difference form  g = g - (g^2 - z/g) / (2g + z/g^2)
// (above 2^16380 the cube and 2g^3 + z could overflow; 16381 = 16384 - 3).
// One or two steps reach about 3.2 ulp; the loose tolerance leaves, e.g.,
// cbrt(1) = 1 - 2^-64. At most four steps are taken, a bound never reached.
//
// Subnormal z is first scaled by 2^192 into the normal range (exact: a power
// of two and a normal product) and its root scaled back by 2^-64 (exact: the
// root of a subnormal is normal), so the cube in the iteration never loses
// bits and subnormal arguments get the accuracy of normal ones.
//
// Reports: a NaN is a domain error (EDOM, quiet NaN). Zeros and infinities
// return themselves; nothing else is reported.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_CBRT_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_CBRT_HPP

#include <cstdint>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/rational.hpp>

namespace kestrix {
namespace math {
namespace detail {

// Cube root of a positive normal z.
template <class T>
KESTRIX_MATH_FORCEINLINE T cbrt_positive_normal(T z) {
  // First guess for cbrt(m), m in [0.5, 1): double-precision coefficients,
  // held exactly in extended precision (double literals on purpose).
  static const T P[] = {0.37568269008611815,  1.3304968705558025,  -1.4897101632445036,
                        1.2875573098219835,  -0.6398703759826468, 0.13584489959258636};
  // 2^(k/3) for k = -2 .. 2, rounded to double precision.
  static const T correction[] = {0.6299605249474366, 0.7937005259840998, 1, 1.2599210498948732,
                                 1.5874010519681996};
  // Exponents from here on the cube could overflow: the largest exponent
  // 16384 minus 3.
  constexpr int difference_form_exponent = std::numeric_limits<T>::max_exponent - 3;
  const T eps = policies::get_epsilon<T, 24>();  // 2^-23
  // Halley's step triples the correct digits: from the first guess's 1.2e-6
  // one or two steps meet the test (two at most over 2 * 10^7 random
  // patterns and every binade). The bound, twice that, is never reached under
  // the library's control word, where it changes no result; it only keeps
  // the loop finite should the arithmetic be coarser than that word's.
  constexpr int max_steps = 4;
  int steps = 0;

  int e;
  T m = tools::frexp(z, &e);
  T guess = tools::evaluate_polynomial(P, m);
  int q = e / 3;
  if (q > -64 && q < 64) {
    // 1 << |q| is exact as a 64-bit integer and converts exactly.
    if (q > 0)
      guess *= static_cast<T>(static_cast<std::uint64_t>(1) << q);
    else
      guess /= static_cast<T>(static_cast<std::uint64_t>(1) << -q);
  } else {
    guess = tools::ldexp(guess, q);  // a normal result: |q| <= 5461
  }
  int r = e - 3 * q;
  guess *= correction[r + 2];

  if (e < difference_form_exponent) {
    T b;
    do {
      T a = guess * guess;
      a = a * guess;
      T num = a + z;
      num = num + z;
      T den = a + a;
      den = z + den;
      b = num / den;
      guess = b * guess;
    } while (__builtin_fabsl(1 - b) > eps && ++steps < max_steps);
  } else {
    T d;
    do {
      T g2 = guess * guess;
      T num = g2 - z / guess;
      T den = guess + guess;
      den = den + z / g2;
      d = num / den;
      guess = guess - d;
    } while (__builtin_fabsl(d) > guess * eps && ++steps < max_steps);
  }
  return guess;
}

template <class T, class Policy>
T cbrt_imp(T z, const Policy& pol) {
  if ((kestrix::math::isinf)(z) || z == 0) return z;
  if (KESTRIX_MATH_UNLIKELY(!(kestrix::math::isfinite)(z)))
    return policies::raise_domain_error<T>("kestrix::math::cbrt<%1%>(%1%)",
                                           "Argument to function must be finite but got %1%.", z, pol);
  int sign = 1;
  if (z < 0) {
    z = -z;
    sign = -sign;
  }
  T guess;
  if (KESTRIX_MATH_LIKELY(z >= tools::min_value<T>())) {
    guess = cbrt_positive_normal(z);
  } else {
    guess = cbrt_positive_normal(z * 0x1p192L);
    guess = guess * 0x1p-64L;
  }
  return static_cast<T>(sign) * guess;
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type cbrt(T z, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  return detail::cbrt_imp(static_cast<result_type>(z), pol);
}

}  // namespace math
}  // namespace kestrix

#endif
