// The gamma function Gamma(z), and the helpers it shares with log-gamma.
//
// Method, by argument (every comparison in extended precision, so a NaN
// fails each test and ends on the Lanczos path):
//   z = 0, -0, a negative integer, -inf
//                   pole: EDOM, quiet NaN.
//   z <= -20        reflection, Gamma(z) = -pi / (Gamma(-z) * z sin(pi z)),
//                   with z sin(pi z) from sinpx (exact reduction to
//                   [0, 1/2]). The product is at least about 13 in
//                   magnitude, so the division cannot overflow. Where the
//                   product overflows (z below about -1754.55) Gamma(z) is
//                   still representable down to about -1765: there
//                   Gamma(-z) = Gamma(-z - k) (-z - 1) ... (-z - k) with
//                   -z - k <= 1754, and the quotient is formed as
//                   (-pi / (z sin(pi z) (-z - 1) ... (-z - k))) / Gamma(-z - k),
//                   the last division its only rounding below LDBL_MIN.
//                   Below -1766 |Gamma(z)| < 2^-16454 even an ulp from a
//                   pole: +0 at once. A result that rounds to zero gives
//                   ERANGE, +0 (the sign of the true value is not kept); a
//                   subnormal one ERANGE, the value.
//   -20 < z < 0     recurrence Gamma(z) = Gamma(z + n) / (z (z + 1) ...
//                   (z + n - 1)), shifting z into (0, 1). For
//                   -1/LDBL_MAX < z < 0 the first division overflows to -inf,
//                   which the final check reports (ERANGE).
//   z = 1 ... 169   (z - 1)! from the factorial table.
//   0 < z < root_epsilon (about 3.29e-10)
//                   Gamma(z) = 1/z - euler + O(z); below 1/LDBL_MAX (2^-16384)
//                   1/z overflows: ERANGE, +inf.
//   otherwise       Lanczos: L(z) * zgh^(z - 0.5) / e^zgh, zgh = z + g - 0.5.
//                   Once z log(zgh) exceeds log_max_value (11356) the power
//                   is split into two halves zgh^(z/2 - 1/4), so that the
//                   result stays finite up to LDBL_MAX (z near 1755.548);
//                   beyond it, and for +inf: ERANGE, +inf.
// Up to about 25 ulp (worst known on (1, 20); 16 on (-20, 0) and 21 on the
// reflection side): the rounding of zgh = z + g - 0.5, up to half its ulp,
// changes e^-zgh by as much relative to the result, and the errors of pow
// and exp at zgh grow with zgh; below |z| = 8 the z reached by the recurrence
// has bits that z + g rounds away, and each division adds its rounding.
// 8.3 ulp where the reflection's product overflows (for subnormal results in
// units of 2^-16445); integers up to 169 are the table's entries.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_GAMMA_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_GAMMA_HPP

#include <math.h>

#include <cassert>
#include <type_traits>

#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/gamma/factorials.hpp>
#include <kestrix/math/special_functions/gamma/lanczos.hpp>
#include <kestrix/math/special_functions/sign.hpp>
#include <kestrix/math/special_functions/trunc.hpp>
#include <kestrix/math/tools/exact.hpp>
#include <kestrix/math/tools/fenv.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>

namespace kestrix {
namespace math {
namespace detail {

// Parity of an integral value. Below 2^31 in magnitude the int conversion
// holds it; above, v/2 is exact (a power-of-two scaling of a value far from
// the subnormal range), floor(v/2) and its double are exact, so v is odd
// exactly when doubling floor(v/2) does not give v back. From 2^64 on every
// long double is even, which this gives too.
template <class T>
KESTRIX_MATH_FORCEINLINE bool is_odd(T v) {
  if (__builtin_fabsl(v) < 0x1p31L) return (static_cast<int>(v) & 1) != 0;
  T half_v = v / 2;
  T h = tools::floor(half_v);
  return h * 2 != v;
}

// z sin(pi z), an even function of z, with the distance to the nearest
// integer formed exactly (z - floor(z) and floor(z) + 1 - z are exact for
// |z| < 2^64), so that no accuracy is lost near the integers. The sign is
// that of sin(pi z): negative after an odd integer.
template <class T>
T sinpx(T z) {
  int sign = 1;
  if (z < 0) z = -z;
  T fl = tools::floor(z);
  T dist;
  if (is_odd(fl)) {
    fl += 1;
    dist = fl - z;
    sign = -sign;
  } else {
    dist = z - fl;
  }
  assert(fl >= 0);
  if (dist > T(0.5)) dist = 1 - dist;
  const T angle = dist * constants::pi<T>();
  // From pi/4 on the platform's sinl reduces its argument in SSE double
  // arithmetic, which the caller's MXCSR would govern (and trap in, with
  // its inexact exception unmasked): that call runs under the default one.
  T result = (dist < T(0.25)) ? tools::platform_sinl(angle)
                              : tools::with_default_mxcsr([&angle] { return tools::platform_sinl(angle); });
  T sz = static_cast<T>(sign) * z;  // (s z) first, then the sine: the order fixes the last bit
  return sz * result;
}

// The largest z with a finite Gamma(z) on the Lanczos path,
// 0xd.b718c066b352e21p+7 = 1755.548342904462917...; from the next value on
// the split power reports an overflow (the gamma tests check both sides).
template <class T>
constexpr T gamma_last_finite() {
  return 0xd.b718c066b352e21p+7L;
}

template <class T, class Policy, class Lanczos>
T gamma_imp(T z, const Policy& pol, const Lanczos& l);

// -pi / (Gamma(-z) z sin(pi z)) for z <= -20 where the product overflows
// (z below about -1754.55), without forming Gamma(-z): the factors
// (-z - 1) ... (-z - k) that bring -z down to at most 1754 (each step
// exact, at most 12 of them) join z sin(pi z) in the divisor, and
// Gamma(-z - k), finite and without a report, divides last. Every step but
// the last stays normal, so a subnormal result is rounded once. Below -1766
// the result is +0 without computing: |Gamma(z)| < 2^-16454 there, even an
// ulp from a pole (at -1766 - 2^-53), below half the smallest subnormal.
template <class T, class Policy, class Lanczos>
KESTRIX_MATH_COLD T reflection_beyond_overflow(T z, const Policy& pol, const Lanczos& l) {
  if (z < -1766) return 0;
  T x = -z;
  T d = sinpx(z);
  while (x > 1754) {
    x = x - 1;
    d = d * x;
  }
  T r = -constants::pi<T>() / d;
  return r / gamma_imp(x, pol, l);
}

template <class T, class Policy, class Lanczos>
T gamma_imp(T z, const Policy& pol, const Lanczos& l) {
  static const char* const function = "kestrix::math::tgamma<%1%>(%1%)";
  T result = 1;

  if (z <= 0) {
    if (tools::floor(z) == z)
      return policies::raise_pole_error<T>(function, "Evaluation of tgamma at a negative integer %1%.", z, pol);
    if (z <= -20) {
      if (KESTRIX_MATH_UNLIKELY(z < -gamma_last_finite<T>())) {
        // Gamma(-z) overflows; computing it would report that.
        result = reflection_beyond_overflow(z, pol, l);
      } else {
        result = gamma_imp(T(-z), pol, l);
        result = result * sinpx(z);
        result = -constants::pi<T>() / result;
        // Zero only where the product overflowed: a finite product leaves
        // pi / |product| at least pi / LDBL_MAX, about 2^-16382.3.
        if (KESTRIX_MATH_UNLIKELY(result == 0)) result = reflection_beyond_overflow(z, pol, l);
      }
      if (KESTRIX_MATH_UNLIKELY(result == 0))
        return policies::raise_underflow_error<T>(function, "Result of tgamma is too small to represent.", pol);
      if (KESTRIX_MATH_UNLIKELY((kestrix::math::fpclassify)(result) == FP_SUBNORMAL))
        return policies::raise_denorm_error<T>(function, "Result of tgamma is denormalized.", result, pol);
      return result;
    }
    // At most 20 rounds; afterwards 0 < z < 1.
    while (z < 0) {
      result /= z;
      z += 1;
    }
  }

  // Every integral z here is at least 1; the test z >= 1 also keeps the table
  // read in bounds should floor ever be inexact.
  if (tools::floor(z) == z && z < 170 && z >= 1) {
    result *= unchecked_factorial<T>(static_cast<unsigned>(kestrix::math::itrunc(z, pol) - 1));
  } else if (z < tools::split_constant(tools::root_epsilon<T>())) {  // two doubles, no 10-byte load
    // 1/LDBL_MAX = 2^-16384: below it 1/z is not finite.
    if (KESTRIX_MATH_UNLIKELY(z < 1 / tools::max_value<T>()))
      result = policies::raise_overflow_error<T>(function, nullptr, pol);
    T inv = 1 / z;
    result *= inv - tools::split_constant(constants::euler<T>());
  } else {
    result *= Lanczos::lanczos_sum(z);
    T zgh = z + static_cast<T>(Lanczos::g());
    zgh = zgh - constants::half<T>();
    T lzgh = tools::platform_logl(zgh);
    if (z * lzgh > tools::log_max_value<T>()) {
      // The whole power would overflow: apply zgh^(z/2 - 1/4) twice.
      T zl = lzgh * z;
      if (KESTRIX_MATH_UNLIKELY(zl / 2 > tools::log_max_value<T>()))
        return kestrix::math::sign(result) *
               policies::raise_overflow_error<T>(function, "Result of tgamma is too large to represent.", pol);
      T e = z / 2;
      e = e - T(0.25);
      T hp = tools::platform_powl(zgh, e);
      T q = hp / tools::platform_expl(zgh);
      result *= q;
      if (KESTRIX_MATH_UNLIKELY(tools::max_value<T>() / hp < result))
        return kestrix::math::sign(result) *
               policies::raise_overflow_error<T>(function, "Result of tgamma is too large to represent.", pol);
      result *= hp;
    } else {
      T q = tools::platform_powl(zgh, z - constants::half<T>());
      q = q / tools::platform_expl(zgh);
      result *= q;
    }
  }
  return result;
}

template <class T, class Policy>
typename tools::promote_args<T>::type tgamma(T z, const Policy&, const std::true_type&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      gamma_imp(static_cast<result_type>(z), forwarding_policy(), lanczos::lanczos17m64()),
      "kestrix::math::tgamma<%1%>(%1%)");
}

}  // namespace detail

template <class T1, class T2>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T1>::type tgamma(T1 z, const T2 pol) {
  return detail::tgamma(z, pol, std::true_type());
}

}  // namespace math
}  // namespace kestrix

#endif
