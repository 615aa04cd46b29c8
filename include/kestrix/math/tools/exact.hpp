// Exact operations on long double: floor, ceiling, split into significand and
// exponent, scaling by a power of two. Each has exactly one right answer, so
// every family reaches them through here and one place decides how they are
// computed.
//
// They are computed inline on the 80-bit pattern (bytes 0 to 7 significand with
// explicit integer bit 63, bytes 8 and 9 sign and biased exponent, bias 16383)
// and return, for every encoding, the bits the platform's floorl, ceill,
// frexpl and ldexpl return; errno included. Only valid operands that need no
// rounding are handled here. Everything else takes the platform call on a
// cold path, which is therefore right by construction: NaNs (whose quieting
// is the unit's business), infinities, the encodings the x87 rejects as
// operands (nonzero exponent with the integer bit clear), subnormal or
// pseudo-denormal inputs to frexp, and every ldexp whose result is not a
// normal number (underflow, overflow and their ERANGE).
#ifndef KESTRIX_MATH_TOOLS_EXACT_HPP
#define KESTRIX_MATH_TOOLS_EXACT_HPP

#include <math.h>

#include <cstdint>
#include <cstring>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {
namespace detail {

struct x87_pattern {
  std::uint64_t m;   // significand, integer bit 63
  std::uint16_t se;  // sign bit 15, biased exponent bits 0 to 14
};

constexpr std::uint64_t integer_bit = 0x8000000000000000ULL;
constexpr int exponent_bias = 0x3fff;
// Biased exponent of 2^63: from here on every valid operand is an integer.
constexpr int integral_exponent = exponent_bias + 63;

KESTRIX_MATH_FORCEINLINE x87_pattern bits_of(long double x) {
  x87_pattern p;
  std::memcpy(&p.m, &x, 8);
  std::memcpy(&p.se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return p;
}

KESTRIX_MATH_FORCEINLINE long double from_pattern(std::uint64_t m, std::uint16_t se) {
  long double x = 0;
  std::memcpy(&x, &m, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &se, 2);
  return x;
}

// The platform calls, out of line: reached only by the encodings above.
KESTRIX_MATH_COLD inline long double platform_floor(long double x) { return ::floorl(x); }
KESTRIX_MATH_COLD inline long double platform_ceil(long double x) { return ::ceill(x); }
KESTRIX_MATH_COLD inline long double platform_frexp(long double x, int* e) { return ::frexpl(x, e); }
KESTRIX_MATH_COLD inline long double platform_ldexp(long double x, int e) { return ::ldexpl(x, e); }

// Integral neighbour of x toward -inf (down) or +inf (up), on the pattern.
// |x| in [1, 2^63) with biased exponent e: the lowest integral_exponent - e
// significand bits (1 to 63 of them) are the fraction; clearing them
// truncates toward zero, and adding one unit of the integer part to the
// truncated magnitude steps away from zero (a carry out of bit 63 is the next
// power of two: significand 2^63, exponent plus one). |x| < 1: the result is
// a zero of x's sign or +-1, and never rounded.
template <bool up> KESTRIX_MATH_FORCEINLINE long double integral_neighbour(long double x) {
  x87_pattern p = bits_of(x);
  const int e = p.se & 0x7fff;
  const bool negative = (p.se & 0x8000) != 0;
  if (e < exponent_bias) {
    // Zeros, subnormals and pseudo-denormals are valid operands; other
    // exponents need the integer bit.
    if (KESTRIX_MATH_UNLIKELY(e != 0 && !(p.m & integer_bit))) return up ? platform_ceil(x) : platform_floor(x);
    if ((p.m | static_cast<std::uint64_t>(e)) == 0) return x;  // +-0
    if (up) return negative ? -0.0L : 1.0L;
    return negative ? -1.0L : 0.0L;
  }
  if (e >= integral_exponent) {
    // Valid operands here are integers already and come back unchanged.
    if (KESTRIX_MATH_LIKELY(e != 0x7fff && (p.m & integer_bit))) return x;
    return up ? platform_ceil(x) : platform_floor(x);
  }
  if (KESTRIX_MATH_UNLIKELY(!(p.m & integer_bit))) return up ? platform_ceil(x) : platform_floor(x);
  const int fraction_bits = integral_exponent - e;  // 1 to 63
  const std::uint64_t unit = 1ULL << fraction_bits;
  const std::uint64_t fraction = p.m & (unit - 1);
  if (fraction == 0) return x;
  std::uint64_t m = p.m - fraction;
  std::uint16_t se = p.se;
  if (up != negative) {
    m += unit;
    if (m == 0) {  // carry out of bit 63
      m = integer_bit;
      ++se;
    }
  }
  return from_pattern(m, se);
}

}  // namespace detail

KESTRIX_MATH_FORCEINLINE long double floor(long double x) { return detail::integral_neighbour<false>(x); }
KESTRIX_MATH_FORCEINLINE long double ceil(long double x) { return detail::integral_neighbour<true>(x); }

// x = m 2^e with |m| in [0.5, 1): for a normal valid operand the significand
// is kept and the exponent field set to that of 0.5 (0x3ffe), sign kept.
// Zeros return themselves with e = 0.
KESTRIX_MATH_FORCEINLINE long double frexp(long double x, int* e) {
  detail::x87_pattern p = detail::bits_of(x);
  const int ex = p.se & 0x7fff;
  if (KESTRIX_MATH_LIKELY(ex != 0 && ex != 0x7fff && (p.m & detail::integer_bit))) {
    *e = ex - (detail::exponent_bias - 1);
    return detail::from_pattern(p.m, static_cast<std::uint16_t>((p.se & 0x8000) | (detail::exponent_bias - 1)));
  }
  if ((p.m | static_cast<std::uint64_t>(ex)) == 0) {
    *e = 0;
    return x;
  }
  return detail::platform_frexp(x, e);
}

// x 2^n. For |n| <= 1023 the power of two is an exact double; the product is
// exact whenever it is a normal number, and then it is the platform's result
// and sets nothing. A product that is zero, subnormal, infinite or a NaN (so
// x was not a normal finite operand, or the scaling left the normal range,
// where the platform rounds and may set ERANGE) is recomputed by the platform.
KESTRIX_MATH_FORCEINLINE long double ldexp(long double x, int n) {
  if (KESTRIX_MATH_LIKELY(n >= -1022 && n <= 1023)) {
    const std::uint64_t b = static_cast<std::uint64_t>(n + 1023) << 52;
    double p;
    std::memcpy(&p, &b, 8);
    const long double r = x * static_cast<long double>(p);
    const long double a = __builtin_fabsl(r);
    if (KESTRIX_MATH_LIKELY(a >= 0x1p-16382L && a <= 0x1.fffffffffffffffep16383L)) return r;
  }
  return detail::platform_ldexp(x, n);
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
