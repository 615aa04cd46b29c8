// Rounding to nearest, halfway cases away from zero: round to long double,
// lround to long, llround to long long.
//
// round(v): non-finite v is a rounding error (as trunc). |v| < 0.5 gives +0
// (negative values above -0.5 included). Otherwise the distance d between v
// and its integral neighbour toward +inf (v > 0) or -inf (v < 0) is formed by
// one exact subtraction, never by adding 0.5 to v, so nothing just below a
// halfway point is pushed over it; d > 0.5 steps back by one, d == 0.5 keeps
// the neighbour (away from zero). |v| >= 2^63 is integral already.
// lround/llround: round, then a rounding error for r >= 2^63 or r < -2^63
// (maximum if v > 0, else minimum; a NaN gives the minimum).
//
// Both are computed on the bits where that gives the method's result: a
// valid v with 0.5 <= |v| < 2^62 is rounded as an integer operation on its
// significand (no floating-point operation, no branch on the value), the
// integer returned as it is (lround, llround) or converted exactly by fild
// (round). The method itself, in floating point, is kept for the rest.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ROUND_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ROUND_HPP

#include <cstdint>
#include <cstring>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>
#include <kestrix/math/tools/fenv.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

struct round_tag {};

// For a valid operand, its exponent field minus 16382: 0 for |v| in
// [0.5, 1), 62 for [2^61, 2^62), and as an unsigned number above 62 for
// everything else, below 0.5 included, so that one comparison picks the
// operands rounded on their bits.
KESTRIX_MATH_FORCEINLINE unsigned binades_above_half(unsigned se) { return (se & 0x7fff) - 16382; }

// floor(|v| + 1/2) on the bits of a valid operand with 0.5 <= |v| < 2^62
// (above_half 0 to 62): with the integer bit at 2^(above_half - 1), the
// significand shifted right by 63 - above_half (1 to 63, no mask needed) is
// 2|v| truncated, below 2^63, and (that + 1) / 2 rounds halfway cases up.
// At most 2^62.
KESTRIX_MATH_FORCEINLINE std::uint64_t rounded_magnitude(std::uint64_t m, unsigned above_half) {
  return ((m >> (~above_half & 63)) + 1) >> 1;
}

// round(v) as a 64-bit integer for those operands: the magnitude with v's sign.
KESTRIX_MATH_FORCEINLINE std::int64_t rounded_on_bits(std::uint64_t m, unsigned se, unsigned above_half) {
  const std::uint64_t n = rounded_magnitude(m, above_half);
  return static_cast<std::int64_t>((se & 0x8000) ? 0 - n : n);
}

// The operands whose rounding is 0 on their bits alone, under any control
// word: valid ones below 0.5 in magnitude, and field 0 (zeros, subnormals,
// pseudo-denormals). Unnormals below 0.5 are not among them: the unit
// rejects them, and they take the method as they always have.
KESTRIX_MATH_FORCEINLINE bool rounds_to_zero_on_bits(const long double& v) {
  const unsigned field = tools::sign_exponent_bits(v) & 0x7fff;
  return field == 0 || (field < 16382 && (tools::significand_bits(v) & tools::integer_bit) != 0);
}

// The method in floating point: reached for |v| >= 2^62 but for the valid
// ones from 2^63 on, non-finite v and the encodings the unit rejects.
template <class T, class Policy>
KESTRIX_MATH_COLD T round_in_floating_point(T v, const Policy& pol) {
  if (KESTRIX_MATH_UNLIKELY(!(kestrix::math::isfinite)(v)))
    return policies::raise_rounding_error("kestrix::math::round<%1%>(%1%)", nullptr, v, v, pol);
  if (-0.5L < v && v < 0.5L) return T(0);
  if (v > 0) {
    T c = tools::ceil_of_positive(v);  // v >= 0.5
    T d = c - v;  // exact: c and v share a binade or c is the next power of two
    return (d > 0.5L) ? c + T(-1) : c;
  }
  T f = tools::floor_of_negative(v);  // v <= -0.5
  T d = v - f;
  return (d > 0.5L) ? f + T(1) : f;
}

template <class T, class Policy> T round_off_common(T v, const Policy& pol);
template <class T, class Policy> __attribute__((noinline)) T round_off_common_again(T v) {
  return round_off_common(v, Policy());
}

// Off the common paths, out of line and reading v again: valid |v| < 0.5
// and field 0 (zeros, subnormals, pseudo-denormals) give +0 as the method
// does under any control word; the rest takes the method, the first
// arithmetic of the unit on round's paths, under the default control word
// (tools/fenv.hpp): the paths before it read bits only and need no guard.
template <class T, class Policy>
__attribute__((noinline)) T round_off_common(T v, const Policy& pol) {
  if (rounds_to_zero_on_bits(v)) return T(0);
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT((round_off_common_again<T, Policy>), v);
  return round_in_floating_point(v, pol);
}

// A valid v with 0.5 <= |v| < 2^62, where the method's result is the exactly
// rounded value, is rounded on its bits as
// lround does (below), the integer converted exactly by fild. A valid
// |v| >= 2^63 is integral and comes back as it is, rebuilt from the fields
// already read by one 8-byte and one 2-byte store, whose load forwards
// (loading it from the caller's slot instead kept a stack frame and ran 1.1
// to 1.2 x libm's time there). That test comes first and is laid out straight
// on, so that those operands return within the entry point's first 64-byte
// line: libm returns them nearly as fast, while the integer path has time to
// spare (a third of libm's). The rest is off the common paths.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T round(const T& v, const Policy& pol, round_tag) {
  const std::uint64_t m = tools::significand_bits(v);
  const unsigned se = tools::sign_exponent_bits(v);
  const unsigned above_half = binades_above_half(se);
  if (KESTRIX_MATH_LIKELY(static_cast<std::int64_t>(m) < 0)) {
    if (KESTRIX_MATH_LIKELY(above_half - 64 < 0x7fff - 16382 - 64))  // 2^63 <= |v| < inf
      return tools::from_x87_bits(se, m);
    if (KESTRIX_MATH_LIKELY(above_half <= 62))
      return static_cast<T>(rounded_on_bits(m, se, above_half));  // fild: exact
  }
  return round_off_common(v, pol);
}

}  // namespace detail

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type round(const T& v, const Policy& pol) {
  return detail::round(v, pol, detail::round_tag());
}

namespace detail {

// Both long and long long are 64-bit two's complement here: the limits
// 2^63 - 1 and -2^63 as long double are exact.
//
// The sign and exponent field of -2^63, the one valid operand at or beyond
// 2^63 in magnitude whose rounding is in range (LONG_MIN, LLONG_MIN).
constexpr unsigned minus_two_to_63_field = 0x8000 | (16383 + 63);

// The rare operands, out of line and decided on the bits as the method
// decides them:
// - field 0 (zeros, subnormals, pseudo-denormals) and valid |v| < 0.5: 0;
// - the binade [2^62, 2^63), where halves still occur: the rounded
//   magnitude reaches 2^63, out of range for v > 0, -2^63 itself for v < 0;
// - -2^63 itself: in range;
// - everything else is out of range: the encodings the x87 unit rejects and
//   the rest of the field of -2^63, as in round_to_integer_off_common.
template <class Result, class T, class Policy>
__attribute__((noinline)) Result round_to_integer_rare(T v, const Policy& pol, const char* function) {
  if (rounds_to_zero_on_bits(v)) return 0;
  const std::uint64_t m = tools::significand_bits(v);
  const unsigned se = tools::sign_exponent_bits(v);
  if ((se & 0x7fff) == 16383 + 62 && (m & tools::integer_bit) != 0) {
    const std::uint64_t n = (m >> 1) + (m & 1);
    if (se & 0x8000) return static_cast<Result>(0 - n);
    if (n <= static_cast<std::uint64_t>((std::numeric_limits<Result>::max)())) return static_cast<Result>(n);
  } else if (se == minus_two_to_63_field && m == tools::integer_bit) {
    return (std::numeric_limits<Result>::min)();
  }
  return policies::raise_rounding_error(function, nullptr, v, Result(0), pol);
}

// Off the common path, out of line and reading v again, so that nothing the
// common path computes stays live for it; not cold, so that the jump to it
// stays short, beside the common path (see round_to_integer). The operands
// met here in number are valid ones below 0.25 in magnitude, whose rounding
// is 0, and valid ones from 2^63 on, infinities and NaNs, all out of range
// (round(v) would report the non-finite ones and return +-LDBL_MAX, beyond
// the range test in turn): one rounding report leaves errno as those two
// did and returns the same clamp, the maximum for v > 0, else the minimum
// (a NaN, unordered, gives the minimum). Which of the two an argument is can
// be as unpredictable as the argument, so the report is made or not, and
// its clamp or 0 returned, without a branch between them. The rest (field 0,
// the encodings the unit rejects, the binade [2^62, 2^63) and the field of
// -2^63) is rarer and takes round_to_integer_rare, as does every operand
// before the process's first report has let reports be made that way.
template <class Result, class T, class Policy>
__attribute__((noinline)) Result round_to_integer_off_common(T v, const Policy& pol, const char* function) {
  const std::uint64_t m = tools::significand_bits(v);
  const unsigned se = tools::sign_exponent_bits(v);
  const unsigned field = se & 0x7fff;
  Result r;
  const bool picked = (static_cast<std::int64_t>(m) < 0) & (field != 16383 + 62) & (se != minus_two_to_63_field);
  if (KESTRIX_MATH_LIKELY(picked) && KESTRIX_MATH_LIKELY(policies::raise_rounding_error_if(
                                          field > 16383 + 62, function, nullptr, v, Result(0), &r, pol)))
    return r;
  return round_to_integer_rare<Result>(v, pol, function);
}

// A valid operand from 0.25 to below 2^62 in magnitude is rounded on its
// bits, with no floating-point operation and so under any control word: its
// rounded magnitude (exactly |round(v)|, always in range) with v's sign,
// without a branch on the value. With the integer bit at 2^(field - 16383),
// the significand shifted right by 16445 - field (2 to 64, made as a shift
// by 1 and one by 1 to 63, the unit shifting by the count modulo 64) is 2|v|
// truncated, and (that + 1) / 2 rounds halfway cases up: 0 below 0.5, as the
// method gives. One unsigned comparison picks these operands; the path from
// the entry point to its return lies in the 64-byte line at which the entry
// point starts (in a loop of calls these cost what the front end fetches,
// and a second line made them 5 to 10 % slower).
template <class Result, class T, class Policy>
KESTRIX_MATH_FORCEINLINE Result round_to_integer(const T& v, const Policy& pol, const char* function) {
  static_assert(sizeof(Result) == 8 && std::numeric_limits<Result>::is_signed, "64-bit two's complement target");
  const std::uint64_t m = tools::significand_bits(v);
  const unsigned se = tools::sign_exponent_bits(v);
  const unsigned shift = 16444 - (se & 0x7fff);
  if (KESTRIX_MATH_LIKELY(static_cast<std::int64_t>(m) < 0 && shift <= 63)) {
    const std::uint64_t n = (((m >> 1) >> shift) + 1) >> 1;
    return static_cast<Result>((se & 0x8000) ? 0 - n : n);
  }
  return round_to_integer_off_common<Result>(v, pol, function);
}

}  // namespace detail

template <class T, class Policy> KESTRIX_MATH_FORCEINLINE long lround(const T& v, const Policy& pol) {
  return detail::round_to_integer<long>(v, pol, "kestrix::math::lround<%1%>(%1%)");
}

template <class T, class Policy> KESTRIX_MATH_FORCEINLINE long long llround(const T& v, const Policy& pol) {
  return detail::round_to_integer<long long>(v, pol, "kestrix::math::llround<%1%>(%1%)");
}

}  // namespace math
}  // namespace kestrix

#endif
