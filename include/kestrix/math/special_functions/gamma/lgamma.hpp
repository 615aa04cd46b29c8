// log |Gamma(z)|, with the sign of Gamma(z) for internal callers.
//
// Method, by region (every comparison in extended precision; a NaN fails
// each test and ends in the last region):
//   z <= -root_epsilon  reflection: log|Gamma(z)| = log pi - log Gamma(-z)
//                       - log|z sin(pi z)|, sinpx giving z sin(pi z) with an
//                       exact reduction; the sign is (-1)^k on (-k, -k + 1).
//                       Near the zeros of log|Gamma| on this side (two in
//                       each interval from (-3, -2) on, approaching the
//                       integers like 1/k!) the subtraction cancels: the
//                       error there is absolute, a few ulp of log Gamma(-z).
//   |z| < root_epsilon  log|1/z - euler| (log Gamma(z) = -log z - euler z +
//                       O(z^2)); from 2^-16384 down, where 1/z is not
//                       finite, -log|z|. Sign -1 for z < 0.
//   root_epsilon <= z < 15
//                       lgamma_small_imp: recurrence into (1, 3) and three
//                       rational forms with exact zeros at 1 and 2.
//   15 <= z < 100       log Gamma(z), Gamma finite there.
//   z >= 100            Lanczos: (z - 0.5)(log zgh - 1) + log(L(z) e^-g),
//                       zgh = z + g - 0.5.
// Reports: a pole (EDOM, quiet NaN) at 0, -0, the negative integers and -inf,
// without writing the sign; +inf and z above about 1.04e4928, where the
// product overflows, give +inf, which the final check reports (ERANGE).
// Under 3 ulp away from the negative zeros.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_LGAMMA_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_LGAMMA_HPP

#include <math.h>

#include <type_traits>

#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/gamma/gamma.hpp>
#include <kestrix/math/special_functions/gamma/lanczos.hpp>
#include <kestrix/math/special_functions/gamma/lgamma_small.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/exact.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

// z >= 100 (and a NaN): (z - 0.5)(log zgh - 1) + log(L(z) e^-g). Out of
// line: the words of zgh, held in registers across the sum, would burden
// the frame of every other path of the log-gamma routine, the reflection's
// recursion most.
template <class T, class Lanczos>
__attribute__((noinline)) T lgamma_lanczos(T z, const Lanczos&) {
  T zgh = z + static_cast<T>(Lanczos::g());
  zgh = zgh - constants::half<T>();
  // zgh's words before the sum, which does not need them (tools/platform.hpp).
  const tools::detail::platform_slot zgh_bits = tools::detail::slot_now(zgh);
  T L = Lanczos::lanczos_sum_expG_scaled(z);
  T result = tools::platform_logl(zgh_bits) - 1;
  result = result * (z - constants::half<T>());
  result = result + tools::platform_logl(L);
  return result;
}

// The routine's regions from root_epsilon up (and a NaN), which the
// reflection's -z reaches too.
template <class T, class Policy, class Lanczos>
KESTRIX_MATH_FORCEINLINE T lgamma_of_positive(T z, const Policy& pol, const Lanczos& l) {
  if (z < 15) {
    typedef std::integral_constant<int, 64> tag_type;
    return lgamma_small_imp<T>(z, T(z - 1), T(z - 2), tag_type(), pol, l);
  }
  if (z < 100) return tools::platform_logl(gamma_imp(z, pol, l));
  return lgamma_lanczos(z, l);
}

// The reflection's log Gamma(-z): the routine itself at -z >= root_epsilon
// takes the regions above at once and writes no sign, so they are called
// directly, out of line (the routine is inline in its entry point).
template <class T, class Policy, class Lanczos>
__attribute__((noinline)) T lgamma_of_reflected(T z, const Policy& pol, const Lanczos& l) {
  return lgamma_of_positive(z, pol, l);
}

// x arrives by reference from the entry point, in the slot its caller wrote:
// the subnormal test reads its significand there. The thresholds and
// constants that are not exact in a float are read as two doubles
// (tools::split_constant).
template <class T, class Policy, class Lanczos>
KESTRIX_MATH_FORCEINLINE T lgamma_imp(const T& x, const Policy& pol, const Lanczos& l, int* sign) {
  T z = x;
  static const char* const function = "kestrix::math::lgamma<%1%>(%1%)";
  T result = 0;
  int sresult = 1;

  if (z <= tools::split_constant(-tools::root_epsilon<T>())) {
    if (tools::floor(z) == z)
      return policies::raise_pole_error<T>(function, "Evaluation of lgamma at a negative integer %1%.", z, pol);
    T t = sinpx(z);
    z = -z;
    if (t < 0)
      t = -t;
    else
      sresult = -sresult;
    // log pi of a constant: the compiler folds it (no call, the same value
    // in every environment); its two doubles are read, not a 10-byte
    // constant (tools::split_constant), as for the thresholds here.
    T lpi = tools::split_constant(::logl(constants::pi<T>()));
    result = lpi - lgamma_of_reflected(z, pol, l);
    result = result - tools::platform_logl(t);  // log pi - log Gamma(-z) first, then log|t|
  } else if (z < tools::split_constant(tools::root_epsilon<T>())) {
    if (z == 0) return policies::raise_pole_error<T>(function, "Evaluation of lgamma at %1%.", z, pol);
    // 1/LDBL_MAX rounds to 2^-16384, whose own reciprocal 2^16384 overflows:
    // that point belongs with the subnormals below it. Decided on x's
    // significand where it lies (no 10-byte constant): x is a valid operand
    // here, whose significand is below 2^63 only for a subnormal, so
    // |x| <= 2^-16384 = 0x0000:2000000000000000 is a significand of at most
    // 2^61, either sign (a pseudo-denormal, read with field 1, has the
    // integer bit set and lies above).
    if (tools::significand_bits(x) <= 0x2000000000000000) {
      result = -tools::platform_logl(__builtin_fabsl(z));
    } else {
      T inv = 1 / z;
      result = tools::platform_logl_of_computed(__builtin_fabsl(inv - tools::split_constant(constants::euler<T>())));
    }
    if (z < 0) sresult = -1;
  } else {
    result = lgamma_of_positive(z, pol, l);
  }

  if (sign) *sign = sresult;
  return result;
}

// Builds the tables of lgamma_small_imp while the library loads: 2.5, 1.25
// and 1.75 fall in its intervals [2, 3), (1, 1.5] and (1.5, 2).
template <class T, class Policy>
struct lgamma_initializer : tools::load_time_initializer<lgamma_initializer<T, Policy>> {
  static void do_init();
};

}  // namespace detail

// The overload with a sign pointer: *sign receives +1 or -1, the sign of
// Gamma(z), unless the pointer is null or the argument is a pole.
template <class T, class Policy>
typename tools::promote_args<T>::type lgamma(const T& z, int* sign, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  detail::lgamma_initializer<result_type, forwarding_policy>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::lgamma_imp<result_type>(z, forwarding_policy(), lanczos::lanczos17m64(), sign),
      "kestrix::math::lgamma<%1%>(%1%)");
}

template <class T, class Policy>
typename tools::promote_args<T>::type lgamma(const T& z, const Policy& pol) {
  return kestrix::math::lgamma(z, static_cast<int*>(nullptr), pol);
}

template <class T, class Policy>
void detail::lgamma_initializer<T, Policy>::do_init() {
  kestrix::math::lgamma(T(2.5), Policy());
  kestrix::math::lgamma(T(1.25), Policy());
  kestrix::math::lgamma(T(1.75), Policy());
}

}  // namespace math
}  // namespace kestrix

#endif
