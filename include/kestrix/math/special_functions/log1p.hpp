// log1p(x) = ln(1 + x), accurate for x near zero.
//
// The library owns the argument checks and their reports; every accepted
// argument (x > -1, +inf and NaN included) goes to the platform's log1pl and
// its result is returned as it comes back, with no final result check:
//   x < -1, -inf included   domain error: NaN, EDOM
//   x = -1                  overflow error: -inf, ERANGE
//   anything else           log1pl(x), errno untouched by the library
// On this platform log1pl writes errno only for x <= -1, which never reaches
// it, so tiny and subnormal arguments (returned as x itself) report nothing.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP

#include <math.h>

#include <type_traits>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

// The checks as comparisons, then the platform call.
template <class Policy> KESTRIX_MATH_FORCEINLINE long double log1p_checked(long double x, const Policy& pol) {
  static const char* const function = "log1p<%1%>(%1%)";
  if (KESTRIX_MATH_UNLIKELY(x < -1))
    return policies::raise_domain_error(function, "log1p(x) requires x > -1, but got x = %1%.", x, pol);
  if (KESTRIX_MATH_UNLIKELY(x == -1)) return -policies::raise_overflow_error<long double>(function, nullptr, pol);
  return tools::platform_log1pl_of_computed(x);
}

// Whether the sign and exponent word se can belong to x <= -1: every field
// below 0xbfff with the sign clear or set is above -1 (or a NaN with the sign
// clear), so one integer test clears nearly every argument.
KESTRIX_MATH_FORCEINLINE bool may_be_at_or_below_minus_one(unsigned se) { return se >= 0xbfff; }

template <class Policy> KESTRIX_MATH_COLD long double log1p_at_or_below_minus_one(long double x, const Policy& pol) {
  return log1p_checked(x, pol);
}

}  // namespace detail

// Generic only in the policy: instantiated with c_policy for kestrix_log1pl
// and with the normalised policy for the inverse hyperbolic functions.
//
// The entry point's argument lies in its stack slot, where one integer test
// of its sign and exponent field clears every argument that cannot be at or
// below -1 (the field is below 0xbfff: positive values, NaNs with the sign
// clear, and everything above -1); the rest (x <= -1, -inf, negative NaNs
// and rejected encodings with the sign set and field 0xbfff or more) takes
// the comparisons, out of line. The platform call is then a tail jump
// through the GOT (the entry point's source is built without the PLT): the
// compiler writes the argument back into its slot as one 8-byte and one
// 4-byte store, whose 10-byte load forwards, and the platform's return goes
// straight to our caller. Against a call with a fresh slot this took the
// checks from 1.01-1.06 to 1.00-1.03 x the platform's time in one session.
// Inside the families the argument is in a register, where the two
// comparisons cost less than a trip through memory.
template <class Policy>
KESTRIX_MATH_FORCEINLINE long double log1p(long double x, const Policy& pol) {
  if (std::is_same<Policy, policies::c_policy>::value) {
    if (KESTRIX_MATH_UNLIKELY(detail::may_be_at_or_below_minus_one(tools::sign_exponent_bits(x))))
      return detail::log1p_at_or_below_minus_one(x, pol);
    return ::log1pl(x);
  }
  return detail::log1p_checked(x, pol);
}

// x given as its words where they lie (atanh's x and -x, from its caller's
// slot): the entry point's test on the sign and exponent word, and the
// words go to log1pl as they are, never through the unit's 10-byte store.
template <class Policy>
KESTRIX_MATH_FORCEINLINE long double log1p(const tools::detail::platform_slot& x, const Policy& pol) {
  if (KESTRIX_MATH_UNLIKELY(detail::may_be_at_or_below_minus_one(static_cast<unsigned>(x.se))))
    return detail::log1p_at_or_below_minus_one(tools::from_x87_bits(static_cast<unsigned>(x.se), x.m), pol);
  return tools::platform_log1pl(x);
}

}  // namespace math
}  // namespace kestrix

#endif
