// Inverse hyperbolic sine.
//
// Method, for x >= 2^-15.75 (forth_root_epsilon):
//   x > 2^31.5 (1/root_epsilon)  log(x) + ln 2 + 1/(4x^2); where 4x^2
//                                overflows the last term is 0, and +inf
//                                gives +inf
//   x < 0.5                      log1p(x + sqrt1pm1(x^2)), no cancellation
//                                in sqrt(1 + x^2) - 1
//   otherwise                    log(x + sqrt(x^2 + 1))
// x <= -2^-15.75 is -asinh(-x), the forms above at -x, negated, and one
// result check (the value and errno of the two the generic entry points
// make), so the function is exactly odd. |x| < 2^-15.75: x - x^3/6 from
// 2^-31.5 (root_epsilon) up, x itself below (a zero keeps its sign). log is the
// platform's logl, log1p/expm1 the library's own (normalised policy). About
// 3.8 ulp.
//
// Reports: a NaN is a domain error (EDOM, NaN). The final check reports
// asinh(+-inf) = +-inf (ERANGE) and a subnormal argument, returned as itself,
// as a denormal result (ERANGE).
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ASINH_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ASINH_HPP

#include <math.h>

#include <cstdint>

#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/special_functions/log1p.hpp>
#include <kestrix/math/special_functions/sqrt1pm1.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/sqrt.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {

namespace detail {

// x*x for a normal x whose square is normal, on x's words: the unit's
// product bit for bit under the library's control word (64-bit significand,
// round to nearest, ties to even). The product of two significands in
// [2^63, 2^64) lies in [2^126, 2^128); shifted so that its top bit is bit
// 127, its upper 64 bits are the significand and the lower 64 decide the
// rounding: adding 2^63 - 1 and the significand's last bit to them carries
// exactly when they exceed 2^63, or equal it with the significand odd. The
// round-up never carries out of the top: from 2^127 on the upper half is at
// most 2^64 - 2, and the largest square below 2^127, 0xb504f333f9de6484^2,
// lies more than 2^62 below it, so doubled it stays below 2^128 - 2^63,
// where an upper half of 2^64 - 1 would round up.
// Formed on integers, x*x reaches log1pl by integer stores, not by the
// unit's 10-byte store, which the platform's loads would wait on.
KESTRIX_MATH_FORCEINLINE tools::detail::platform_slot square_of_normal(const tools::detail::platform_slot& x) {
  const tools::value_key_type p = static_cast<tools::value_key_type>(x.m) * x.m;
  std::uint64_t hi = static_cast<std::uint64_t>(p >> 64), lo = static_cast<std::uint64_t>(p);
  const std::uint64_t top = hi >> 63, shift = top ^ 1;
  hi = hi << shift | ((lo >> 63) & shift);
  lo <<= shift;
  std::uint64_t rest;
  hi += __builtin_add_overflow(lo, (tools::integer_bit - 1) + (hi & 1), &rest);
  return tools::detail::platform_slot{hi, 2 * (x.se & 0x7fff) - 16383 + top};
}

// |x| again, from x's slot: a value kept in the unit across a platform call
// would be stored before it and loaded after it.
template <class T>
KESTRIX_MATH_FORCEINLINE T magnitude_from_slot(const T& x, bool negated) {
  const T v = tools::load(x);
  return negated ? T(-v) : v;
}

// The three forms for |x| >= 2^-15.75 (the routine's own branches there),
// x >= 2^-15.75 or, negated, -x: v is |x| in the unit, bits its words
// (x's with the sign bit cleared), which logl(v) takes as they are.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T asinh_of_large(const T& x, bool negated, T v, const tools::detail::platform_slot& bits,
                                          const Policy& pol) {
  constexpr tools::value_key_type inverse_root = tools::value_key(1 / tools::root_epsilon<T>());
  constexpr tools::value_key_type half = tools::value_key(0.5L);
  const tools::value_key_type k = tools::value_key(bits.se, bits.m);
  if (k > inverse_root) {
    // The order of the three terms fixes the last bits.
    T r = tools::platform_logl(bits) + constants::ln_two<T>();
    v = magnitude_from_slot(x, negated);
    T q = 4 * v;
    q = q * v;
    return r + 1 / q;
  }
  if (k < half) {
    // x*x lies in [2^-31.5, 0.25): normal.
    T s = kestrix::math::sqrt1pm1(square_of_normal(bits), pol);
    T w = magnitude_from_slot(x, negated) + s;
    return kestrix::math::log1p(w, pol);
  }
  T w = v * v;
  w = w + 1;
  return tools::platform_logl_of_computed(v + tools::sqrt(w));
}

// x travels by reference from the entry point down, and its words are read
// where the entry point's caller wrote them: the thresholds are tested on
// them, logl(x) beyond 2^31.5 takes them as they are, and logl(-x) the same
// with the sign bit cleared, where a copy of x or -x stored by the unit would
// make logl's loads wait for that store to retire.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T asinh_imp(const T& x, const Policy& pol) {
  static const char* const function = "kestrix::math::asinh<%1%>(%1%)";
  const tools::detail::platform_slot bits = tools::detail::slot_of(x);
  if (KESTRIX_MATH_UNLIKELY((kestrix::math::isnan)(x)))
    return policies::raise_domain_error<T>(function, "asinh requires a finite argument, but got x = %1%.", x, pol);
  // x >= 2^-15.75 is -x <= -2^-15.75, that is key(-x) >= key(-2^-15.75).
  constexpr tools::value_key_type minus_forth_root = tools::value_key(-tools::forth_root_epsilon<T>());
  if (tools::value_key(bits.se ^ 0x8000, bits.m) >= minus_forth_root) return asinh_of_large(x, false, x, bits, pol);
  // -asinh(-x) as the generic entry gives it: for -x >= 2^-15.75 its routine
  // (the NaN test fails, the first branch holds) computes r =
  // asinh_of_large(-x), and the entry passes r through the result check.
  // Made here directly, without a second, out-of-line pass through the
  // routine, whose argument the unit would store and load again; and that
  // check is the one this routine's own entry makes of -r: it reports
  // exactly when the check of r would (|-r| = |r|), with the same errno,
  // and returns -r unchanged, so one check gives the value and errno of two.
  if (tools::value_key(bits.se, bits.m) >= minus_forth_root)
    return -asinh_of_large(x, true, T(-x), tools::detail::platform_slot{bits.m, bits.se ^ 0x8000}, pol);
  T result = x;
  constexpr tools::value_key_type root = tools::value_key(tools::root_epsilon<T>());
  if (tools::value_key(bits.se & 0x7fff, bits.m) >= root) {
    T c = x * x;
    c = c * x;
    c = c / 6;
    result = x - c;
  }
  return result;
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type asinh(const T& x, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::asinh_imp<result_type>(x, forwarding_policy()), "kestrix::math::asinh<%1%>(%1%)");
}

}  // namespace math
}  // namespace kestrix

#endif
