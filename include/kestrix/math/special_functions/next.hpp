// Next representable value: float_next (one step toward +inf), float_prior
// (one step toward -inf) and nextafter(val, direction).
//
// Method: the step is one unit in the last place of val in the direction of
// travel, 2^(e - 64) for val = m * 2^e (frexp), with e lowered by one where a
// power of two steps toward zero into the binade of half the spacing. Below
// 2^-16317 (LDBL_MIN * 2^65, get_min_shift_value) a normal val is scaled by
// 2^128, stepped there and scaled back; both scalings are exact since the
// values involved stay normal. Where the step 2^(e - 64) lies below the
// subnormal range (subnormal val, and the normal value next to the subnormals
// stepping toward zero) the step is the smallest subnormal, LDBL_TRUE_MIN.
// That exponent is tested before the power of two is formed, so ldexp never
// underflows to zero and no path writes errno behind the reports below. The
// step from a zero is LDBL_TRUE_MIN too, or LDBL_MIN when the caller's MXCSR
// flushes to zero or treats denormals as zero (get_smallest_value). The
// sums are the x87 unit's, which MXCSR does not reach: under those modes a
// nonzero value steps to its neighbour all the same.
//
// Reports:
//   val or direction a NaN                 domain error, EDOM, quiet NaN
//   float_next(LDBL_MAX), float_prior(-LDBL_MAX)   overflow, ERANGE, +inf / -inf
//   float_next of +inf, float_prior of -inf         domain error, EDOM
// float_next(-inf) is -LDBL_MAX and float_prior(+inf) is LDBL_MAX. Stepping
// into, within or out of the subnormal range, and reaching zero, report
// nothing; no result check follows.
//
// Speed: the neighbour that this method computes is, wherever it computes it
// exactly, one integer step on the bits (step_on_bits below), so that is how
// nextafter, float_next and float_prior take every valid nonzero argument
// (one comparison for nextafter, the direction as data); the method runs
// for zeros, NaNs, the reports and the rejected encodings.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_NEXT_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_NEXT_HPP

#include <math.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/exact.hpp>
#include <kestrix/math/tools/fenv.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

// Out of line so that the statics below are computed at run time, once, under
// the runtime's guard, rather than folded into read-only data.
template <class T> __attribute__((noinline)) T calc_min_shifted() {
  return tools::ldexp(tools::min_value<T>(), tools::digits<T>() + 1);  // 2^-16317, normal: exact
}

template <class T> __attribute__((noinline)) T calc_smallest_value() {
  return std::numeric_limits<T>::denorm_min();  // 2^-16445
}

template <class T> T get_min_shift_value();
template <class T> T get_smallest_value();

// Builds both statics of this family while the library loads, when one
// thread runs and the guard is never contended. Left to a client's first
// step, the smallest step's guard could make a second thread wait in the
// runtime's futex, and that wait leaves EAGAIN in the waiting thread's errno:
// a step that reports nothing would still change errno.
template <class T>
struct min_shift_initializer : tools::load_time_initializer<min_shift_initializer<T>> {
  static void do_init() {
    get_min_shift_value<T>();
    get_smallest_value<T>();
  }
};

template <class T> T get_min_shift_value() {
  static const T val = calc_min_shifted<T>();
  min_shift_initializer<T>::force_instantiate();
  return val;
}

// The step from a zero: LDBL_TRUE_MIN, or LDBL_MIN when the calling thread's
// SSE unit flushes or zeroes denormals (the one result that MXCSR decides).
template <class T> T get_smallest_value() {
  static const T m = calc_smallest_value<T>();
  min_shift_initializer<T>::force_instantiate();
  return (tools::mxcsr() & tools::mxcsr_ftz_or_daz) ? tools::min_value<T>() : m;
}

// The frexp exponent e below which the step 2^(e - 64) is not representable:
// LDBL_TRUE_MIN is 2^(min_exponent - digits) = 2^-16445.
template <class T> constexpr int smallest_step_exponent() {
  return std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
}

template <class T> KESTRIX_MATH_FORCEINLINE T normalize_value(const T& val) { return val; }

// One unit in the last place of val (already split as m * 2^e), or the
// smallest step where that unit is below the subnormal range.
template <class T> KESTRIX_MATH_FORCEINLINE T ulp_step(int e) {
  if (e - tools::digits<T>() < smallest_step_exponent<T>()) return std::numeric_limits<T>::denorm_min();
  return tools::ldexp(T(1), e - tools::digits<T>());  // exact, normal or subnormal
}

}  // namespace detail

template <class T, class Policy> typename tools::promote_args<T>::type float_next(const T& val, const Policy& pol);
template <class T, class Policy> typename tools::promote_args<T>::type float_prior(const T& val, const Policy& pol);

namespace detail {

template <class T, class Policy>
T float_next_imp(const T& val, const std::true_type&, const Policy& pol) {
  static const char* const function = "float_next<%1%>(%1%)";
  int fpclass = (kestrix::math::fpclassify)(val);
  if (KESTRIX_MATH_UNLIKELY(fpclass == FP_NAN || fpclass == FP_INFINITE)) {
    if (val < 0) return -tools::max_value<T>();
    return policies::raise_domain_error<T>(function, "Argument must be finite, but got %1%", val, pol);
  }
  if (KESTRIX_MATH_UNLIKELY(val >= tools::max_value<T>()))
    return policies::raise_overflow_error<T>(function, nullptr, pol);
  if (val == 0) return get_smallest_value<T>();
  if (fpclass != FP_SUBNORMAL && __builtin_fabsl(val) < get_min_shift_value<T>() &&
      val != -tools::min_value<T>()) {
    constexpr int shift = 2 * tools::digits<T>();
    return tools::ldexp(kestrix::math::float_next(tools::ldexp(val, shift), pol), -shift);
  }
  int e;
  if (tools::frexp(val, &e) == -0.5L) --e;  // a negative power of two: toward zero halves the spacing
  return val + ulp_step<T>(e);
}

template <class T, class Policy>
T float_prior_imp(const T& val, const std::true_type&, const Policy& pol) {
  static const char* const function = "float_prior<%1%>(%1%)";
  int fpclass = (kestrix::math::fpclassify)(val);
  if (KESTRIX_MATH_UNLIKELY(fpclass == FP_NAN || fpclass == FP_INFINITE)) {
    if (val > 0) return tools::max_value<T>();
    return policies::raise_domain_error<T>(function, "Argument must be finite, but got %1%", val, pol);
  }
  if (KESTRIX_MATH_UNLIKELY(val <= -tools::max_value<T>()))
    return -policies::raise_overflow_error<T>(function, nullptr, pol);
  if (val == 0) return -get_smallest_value<T>();
  if (fpclass != FP_SUBNORMAL && __builtin_fabsl(val) < get_min_shift_value<T>() &&
      val != tools::min_value<T>()) {
    constexpr int shift = 2 * tools::digits<T>();
    return tools::ldexp(kestrix::math::float_prior(tools::ldexp(val, shift), pol), -shift);
  }
  int e;
  if (tools::frexp(val, &e) == 0.5L) --e;  // a positive power of two: toward zero halves the spacing
  return val - ulp_step<T>(e);
}

}  // namespace detail

namespace detail {

// One step on the bits, for every valid nonzero operand where the method's
// result is the representable neighbour: the magnitude, read as the exponent
// field followed by the 63 fraction bits, is one integer that increases by
// one from each representable magnitude to the next, from the subnormals
// (field 0) into the normal range (the integer bit is implied by a nonzero
// field) up to infinity. So the step adds or subtracts one, with the carry
// into the field, and sets the integer bit again; a zero result is +0. This
// is the neighbour that the frexp/ldexp step and its scaled form compute,
// exactly, and what they return for a normal value under any control word.
// Where the method forms the sum val +- step in the x87 unit (from a
// subnormal, and from +-LDBL_MIN toward zero) that sum is the neighbour under
// the library's control word, which is the one it runs under. Returns
// false, for the method to decide, on zeros (whose step builds the smallest
// value), NaNs, the encodings the unit rejects, pseudo-denormals, LDBL_MAX
// away from zero, and +inf up and -inf down.
// Field 0 or 1 (zeros, subnormals, pseudo-denormals, the lowest binade),
// out of line to keep the common path's registers free: next and next_field
// are the stepped fraction (with its carry or borrow) and field.
__attribute__((noinline)) inline bool step_in_lowest_binades(std::uint64_t m, unsigned se, std::uint64_t next,
                                                             unsigned next_field, std::uint64_t* rm, unsigned* rse) {
  const unsigned field = se & 0x7fff;
  if (m == 0 || (field == 0 && (m & tools::integer_bit) != 0)) return false;
  const std::uint64_t next_fraction = next & ~tools::integer_bit;
  *rm = next_fraction | ((next_field != 0) ? tools::integer_bit : 0);
  *rse = next_field | (((next_field | next_fraction) != 0) ? (se & 0x8000u) : 0u);  // a zero result is +0
  return true;
}

KESTRIX_MATH_FORCEINLINE bool step_on_bits_of_ordered(std::uint64_t m, unsigned se, bool up, std::uint64_t* rm,
                                                      unsigned* rse) {
  const unsigned field = se & 0x7fff;
  const bool grow = up != ((se >> 15) != 0);  // the magnitude grows
  const std::uint64_t fraction = m & ~tools::integer_bit;
  // +1 or -1 as arithmetic, not a branch: the direction is as unpredictable as the data.
  const std::uint64_t delta = 2 * static_cast<std::uint64_t>(grow) - 1;
  const std::uint64_t next = fraction + delta;  // bit 63: the carry or borrow
  const unsigned next_field = field + (static_cast<unsigned>(delta) & (0u - static_cast<unsigned>(next >> 63)));
  if (KESTRIX_MATH_LIKELY(field > 1)) {
    // The field stays nonzero: the integer bit replaces the carry or borrow.
    if (KESTRIX_MATH_UNLIKELY(next_field == 0x7fff)) return false;  // beyond LDBL_MAX, or an infinity onward
    *rm = next | tools::integer_bit;
    *rse = next_field | (se & 0x8000u);
    return true;
  }
  return step_in_lowest_binades(m, se, next, next_field, rm, rse);
}

// A normal value above the lowest binade: exponent field 2 to 0x7ffe, the
// integer bit set. Its binade key orders it against every ordered value of
// another key, zeros, subnormals, pseudo-denormals (all below 2 LDBL_MIN)
// and infinities included.
KESTRIX_MATH_FORCEINLINE bool normal_above_lowest_binade(std::uint64_t m, unsigned se) {
  return (se & 0x7fff) - 2u < 0x7ffdu && static_cast<std::int64_t>(m) < 0;
}

// An operand the unit orders: field 0 (zeros, subnormals, pseudo-denormals),
// or the integer bit set with a field below 0x7fff or an infinity's
// significand. Not: NaNs, unnormals, pseudo-infinities, pseudo-NaNs.
KESTRIX_MATH_FORCEINLINE bool ordered_operand(std::uint64_t m, unsigned se) {
  const unsigned field = se & 0x7fff;
  return (field == 0) | ((static_cast<std::int64_t>(m) < 0) & ((field != 0x7fff) | (m == tools::integer_bit)));
}

// One quiet comparison of x with y, both results from its flags: unequal
// (ordered and not equal) and down (y < x).
KESTRIX_MATH_FORCEINLINE void compare_quietly(long double x, long double y, bool* unequal, bool* down) {
  bool zero, unordered, below;
  __asm__("fucomi %%st(1), %%st" : "=@ccz"(zero), "=@ccp"(unordered), "=@ccb"(below) : "t"(y), "u"(x));
  *unequal = !(zero | unordered);
  *down = below;
}

// The same for any encoding: the unordered ones (NaNs and the encodings the
// unit rejects, all with a nonzero field and the integer bit clear, or with
// field 0x7fff and a nonzero fraction) are left to the method.
KESTRIX_MATH_FORCEINLINE bool step_on_bits(std::uint64_t m, unsigned se, bool up, std::uint64_t* rm, unsigned* rse) {
  const unsigned field = se & 0x7fff;
  if (KESTRIX_MATH_UNLIKELY((field != 0 && (m & tools::integer_bit) == 0) || (field == 0x7fff && m != tools::integer_bit)))
    return false;
  return step_on_bits_of_ordered(m, se, up, rm, rse);
}

}  // namespace detail

template <class T, class Policy>
typename tools::promote_args<T>::type float_next(const T& val, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  const result_type v = static_cast<result_type>(val);
  std::uint64_t m;
  unsigned se;
  if (KESTRIX_MATH_LIKELY(detail::step_on_bits(tools::significand_bits(v), tools::sign_exponent_bits(v), true, &m, &se)))
    return tools::from_x87_bits(se, m);
  return detail::float_next_imp(detail::normalize_value(v), std::true_type(), pol);
}

template <class T, class Policy>
typename tools::promote_args<T>::type float_prior(const T& val, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  const result_type v = static_cast<result_type>(val);
  std::uint64_t m;
  unsigned se;
  if (KESTRIX_MATH_LIKELY(detail::step_on_bits(tools::significand_bits(v), tools::sign_exponent_bits(v), false, &m, &se)))
    return tools::from_x87_bits(se, m);
  return detail::float_prior_imp(detail::normalize_value(v), std::true_type(), pol);
}

namespace detail {

// The method: one step up or down by the routines above.
template <class T, class U, class Policy>
KESTRIX_MATH_COLD typename tools::promote_args<T, U>::type nextafter_by_the_method(const T& val, const U& direction,
                                                                                  const Policy& pol) {
  typedef typename tools::promote_args<T, U>::type result_type;
  if (val < direction) return kestrix::math::float_next(val, pol);
  if (val == direction) return val;
  if (KESTRIX_MATH_UNLIKELY((kestrix::math::isnan)(direction)))
    return policies::raise_domain_error<result_type>("float_prior<%1%>(%1%)", "Argument must be finite, but got %1%",
                                                     static_cast<result_type>(direction), pol);
  return kestrix::math::float_prior(val, pol);
}

}  // namespace detail

template <class T, class U, class Policy>
typename tools::promote_args<T, U>::type nextafter(const T& val, const U& direction, const Policy& pol);

namespace detail {
template <class T, class U, class Policy>
__attribute__((noinline)) typename tools::promote_args<T, U>::type nextafter_again(T val, U direction) {
  return kestrix::math::nextafter(val, direction, Policy());
}
}  // namespace detail

// The neighbour of val toward direction; val itself when they compare equal
// (so +0 toward -0 is +0). A NaN in either argument is a domain error.
//
// Two ordered, unequal arguments (one comparison) step on val's bits where
// they lie, the direction taken as data rather than a branch; the rest, and
// whatever the bits leave to the method, take float_next or float_prior.
template <class T, class U, class Policy>
typename tools::promote_args<T, U>::type nextafter(const T& val, const U& direction, const Policy& pol) {
  const std::uint64_t mx = tools::significand_bits(val), my = tools::significand_bits(direction);
  const unsigned sx = tools::sign_exponent_bits(val), sy = tools::sign_exponent_bits(direction);
  const int kx = tools::binade_key(sx), ky = tools::binade_key(sy);
  if (KESTRIX_MATH_LIKELY(detail::normal_above_lowest_binade(mx, sx) && detail::ordered_operand(my, sy) && kx != ky)) {
    // Of another sign or binade than val: ordered by the keys, without the unit.
    std::uint64_t m;
    unsigned se;
    if (KESTRIX_MATH_LIKELY(detail::step_on_bits_of_ordered(mx, sx, kx < ky, &m, &se))) return tools::from_x87_bits(se, m);
    // (LDBL_MAX away from zero: the method's report, below)
  }
  // From here on the unit compares and computes, under the default control
  // word (tools/fenv.hpp); the step above reads bits only and needs no guard.
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT_TAIL((detail::nextafter_again<T, U, Policy>), val, direction);
  bool unequal, down;
  detail::compare_quietly(val, direction, &unequal, &down);
  if (KESTRIX_MATH_LIKELY(unequal)) {  // both ordered, so valid or infinite, and unequal
    std::uint64_t m;
    unsigned se;
    if (KESTRIX_MATH_LIKELY(detail::step_on_bits_of_ordered(tools::significand_bits(val), tools::sign_exponent_bits(val),
                                                            !down, &m, &se)))
      return tools::from_x87_bits(se, m);
  }
  return detail::nextafter_by_the_method(val, direction, pol);
}

}  // namespace math
}  // namespace kestrix

#endif
