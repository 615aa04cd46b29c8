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
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ROUND_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ROUND_HPP

#include <cstdint>
#include <cstring>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>

namespace kestrix {
namespace math {
namespace detail {

struct round_tag {};

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T round(const T& v, const Policy& pol, round_tag) {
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

}  // namespace detail

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type round(const T& v, const Policy& pol) {
  return detail::round(v, pol, detail::round_tag());
}

namespace detail {

// Both long and long long are 64-bit two's complement here: the limits
// 2^63 - 1 and -2^63 as long double are exact.
//
// A valid finite operand below 2^63 in magnitude is rounded on its bits: with
// the integer bit at 2^e (0 <= e <= 62) the magnitude is the significand
// shifted right by 63 - e, plus the first bit shifted out (halfway and above
// round away from zero); [0.5, 1) gives 1 and anything smaller 0. This is
// round(v) exactly, without a floating-point operation. Everything else
// (|v| >= 2^63, infinities, NaNs, the encodings the x87 unit rejects) takes
// round(v) and the range test, with their reports.
template <class Result, class T, class Policy>
KESTRIX_MATH_FORCEINLINE Result round_to_integer(const T& v, const Policy& pol, const char* function) {
  static_assert(sizeof(Result) == 8 && std::numeric_limits<Result>::is_signed, "64-bit two's complement target");
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, &v, 8);
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  const int field = se & 0x7fff;
  if (KESTRIX_MATH_LIKELY(field < 16383 + 63 && (field == 0 || (m >> 63) != 0))) {
    std::uint64_t n = 0;
    if (field == 16383 - 1) {
      n = 1;
    } else if (field >= 16383) {
      const int shift = 16383 + 63 - field;  // 1 to 63
      n = (m >> shift) + ((m >> (shift - 1)) & 1);
    }
    if ((se >> 15) == 0) {
      if (KESTRIX_MATH_LIKELY(n <= static_cast<std::uint64_t>((std::numeric_limits<Result>::max)())))
        return static_cast<Result>(n);
    } else if (KESTRIX_MATH_LIKELY(n <= (std::uint64_t(1) << 63))) {
      return static_cast<Result>(~n + 1);  // -n, -2^63 included
    }
    return policies::raise_rounding_error(function, nullptr, v, Result(0), pol);
  }
  T r = kestrix::math::round(v, pol);
  if (KESTRIX_MATH_UNLIKELY(r > static_cast<T>((std::numeric_limits<Result>::max)()) ||
                            r < static_cast<T>((std::numeric_limits<Result>::min)())))
    return policies::raise_rounding_error(function, nullptr, v, Result(0), pol);
  return static_cast<Result>(tools::integral_to_llong(r));  // r integral and in range: exact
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
