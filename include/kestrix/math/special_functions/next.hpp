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
// stepping toward zero) the step is the smallest subnormal, or LDBL_MIN when
// the caller's MXCSR flushes or zeroes denormals (get_smallest_value). That
// exponent is tested before the power of two is formed, so ldexp never
// underflows to zero and no path writes errno behind the reports below.
//
// Reports:
//   val or direction a NaN                 domain error, EDOM, quiet NaN
//   float_next(LDBL_MAX), float_prior(-LDBL_MAX)   overflow, ERANGE, +inf / -inf
//   float_next of +inf, float_prior of -inf         domain error, EDOM
// float_next(-inf) is -LDBL_MAX and float_prior(+inf) is LDBL_MAX. Stepping
// into, within or out of the subnormal range, and reaching zero, report
// nothing; no result check follows.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_NEXT_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_NEXT_HPP

#include <math.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/exact.hpp>
#include <kestrix/math/tools/precision.hpp>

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

// MXCSR bit 15 (flush to zero) or bit 6 (denormals are zero).
constexpr unsigned mxcsr_ftz_or_daz = 0x8040;

// The smallest step: LDBL_TRUE_MIN, or LDBL_MIN when the calling thread's SSE
// unit flushes or zeroes denormals.
template <class T> T get_smallest_value() {
  static const T m = calc_smallest_value<T>();
  min_shift_initializer<T>::force_instantiate();
  return (_mm_getcsr() & mxcsr_ftz_or_daz) ? tools::min_value<T>() : m;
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
  if (e - tools::digits<T>() < smallest_step_exponent<T>()) return get_smallest_value<T>();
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

// The common case on its bits: a normal value at or above the minimum shift
// value 2^-16317 (exponent field 66 and up), stepped by one unit in the last
// place of its own binade, or of the binade below when the magnitude drops
// from a power of two. Adding or subtracting that unit (the frexp/ldexp form
// below) is exact and gives the neighbour, so the integer step on the
// significand, with its carry into the exponent, gives the same bits. Returns
// false where the full method is needed: zeros, subnormals, values below the
// minimum shift value, LDBL_MAX away from zero, infinities, NaNs and the
// encodings the x87 unit rejects.
KESTRIX_MATH_FORCEINLINE bool step_on_bits(long double val, bool up, long double* result) {
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, &val, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&val) + 8, 2);
  const unsigned field = se & 0x7fffu;
  if (field < 66 || field > 0x7ffe || (m >> 63) == 0) return false;
  const bool grow = up != ((se >> 15) != 0);  // the magnitude grows
  if (grow) {
    if (m == ~std::uint64_t(0)) {
      if (field == 0x7ffe) return false;  // LDBL_MAX: the overflow report
      m = std::uint64_t(1) << 63;
      ++se;
    } else {
      ++m;
    }
  } else if (m == (std::uint64_t(1) << 63)) {
    m = ~std::uint64_t(0);  // field - 1 >= 65: still normal
    --se;
  } else {
    --m;
  }
  long double r = 0;
  std::memcpy(&r, &m, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&r) + 8, &se, 2);
  *result = r;
  return true;
}

}  // namespace detail

template <class T, class Policy>
typename tools::promote_args<T>::type float_next(const T& val, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  result_type r;
  if (KESTRIX_MATH_LIKELY(detail::step_on_bits(static_cast<result_type>(val), true, &r))) return r;
  return detail::float_next_imp(detail::normalize_value(static_cast<result_type>(val)), std::true_type(), pol);
}

template <class T, class Policy>
typename tools::promote_args<T>::type float_prior(const T& val, const Policy& pol) {
  typedef typename tools::promote_args<T>::type result_type;
  result_type r;
  if (KESTRIX_MATH_LIKELY(detail::step_on_bits(static_cast<result_type>(val), false, &r))) return r;
  return detail::float_prior_imp(detail::normalize_value(static_cast<result_type>(val)), std::true_type(), pol);
}

// The neighbour of val toward direction; val itself when they compare equal
// (so +0 toward -0 is +0). A NaN in either argument is a domain error.
template <class T, class U, class Policy>
typename tools::promote_args<T, U>::type nextafter(const T& val, const U& direction, const Policy& pol) {
  typedef typename tools::promote_args<T, U>::type result_type;
  if (val < direction) return kestrix::math::float_next(val, pol);
  if (val == direction) return val;
  if (KESTRIX_MATH_UNLIKELY((kestrix::math::isnan)(direction)))
    return policies::raise_domain_error<result_type>("float_prior<%1%>(%1%)", "Argument must be finite, but got %1%",
                                                     static_cast<result_type>(direction), pol);
  return kestrix::math::float_prior(val, pol);
}

}  // namespace math
}  // namespace kestrix

#endif
