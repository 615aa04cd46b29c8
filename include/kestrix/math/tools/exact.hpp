// Exact operations on long double: floor, ceiling, split into significand and
// exponent, scaling by a power of two. Each has exactly one right answer, so
// every family reaches them through here and one place decides how they are
// computed.
//
// They are computed inline, in the x87 registers (a round trip of an 80-bit
// value through memory stalls store forwarding on these machines), and return
// for every encoding the bits the platform's floorl, ceill, frexpl and ldexpl
// return, errno included. The valid finite operands are handled here (for
// ldexp, those whose result is finite and nonzero, rounded once as the
// platform rounds it); everything else takes the platform call on a cold
// path, which is therefore right by construction: NaNs (whose quieting is the
// unit's business), infinities, the encodings the x87 rejects as operands
// (all of which compare unordered), and every ldexp whose result is zero or
// infinite (underflow, overflow and their ERANGE). The inline forms assume
// the control word the library runs in (64-bit precision, round to nearest,
// exceptions masked), which every entry point establishes before it computes
// (tools/fenv.hpp).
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

// The platform calls, out of line: reached only by the encodings above.
KESTRIX_MATH_COLD inline long double platform_floor(long double x) { return ::floorl(x); }
KESTRIX_MATH_COLD inline long double platform_ceil(long double x) { return ::ceill(x); }
KESTRIX_MATH_COLD inline long double platform_frexp(long double x, int* e) { return ::frexpl(x, e); }
KESTRIX_MATH_COLD inline long double platform_ldexp(long double x, int e) { return ::ldexpl(x, e); }

// Integral neighbour of x toward -inf (down) or +inf (up), without leaving
// the x87 registers. For 0 < |x| < 2^63, t = (x + c) - c with c = 2^63 of x's
// sign is an integer next to x: x + c lies in [2^63, 2^64) in magnitude,
// where the spacing is 1, so the sum rounds x to an integer and the
// subtraction is exact. One exact step of 1 moves t to the wanted side.
// The results that are zero take x's sign (floor(+0.3) = +0, ceil(-0.3) =
// -0), as the platform's do; zeros and every valid |x| >= 2^63 are integral
// and come back unchanged. NaNs, infinities and the encodings the unit
// rejects (all unordered or infinite) take the platform call.
template <bool up> KESTRIX_MATH_FORCEINLINE long double integral_neighbour(long double x) {
  const long double a = __builtin_fabsl(x);
  if (KESTRIX_MATH_UNLIKELY(!(a < 0x1p63L))) {
    if (a < __builtin_infl()) return x;
    return up ? platform_ceil(x) : platform_floor(x);
  }
  if (x == 0) return x;
  const long double c = (x < 0) ? -0x1p63L : 0x1p63L;
  long double t = x + c;
  t = t - c;  // exact
  if (up) {
    if (t < x) t = t + 1;
    if (t == 0) return (x < 0) ? -0.0L : 0.0L;
  } else {
    if (t > x) t = t - 1;
  }
  return t;
}

}  // namespace detail

KESTRIX_MATH_FORCEINLINE long double floor(long double x) { return detail::integral_neighbour<false>(x); }
KESTRIX_MATH_FORCEINLINE long double ceil(long double x) { return detail::integral_neighbour<true>(x); }

// The same neighbours for a caller that knows x >= 0.5 (ceil_of_positive) or
// x <= -0.5 (floor_of_negative), finite: the result is nonzero, so neither
// the zero tests nor the choice of the shift's sign are needed.
KESTRIX_MATH_FORCEINLINE long double ceil_of_positive(long double x) {
  if (KESTRIX_MATH_UNLIKELY(!(x < 0x1p63L))) return x;  // integral already
  long double t = x + 0x1p63L;
  t = t - 0x1p63L;  // exact
  if (t < x) t = t + 1;
  return t;
}
KESTRIX_MATH_FORCEINLINE long double floor_of_negative(long double x) {
  if (KESTRIX_MATH_UNLIKELY(!(x > -0x1p63L))) return x;  // integral already
  long double t = x - 0x1p63L;
  t = t + 0x1p63L;  // exact
  if (t > x) t = t - 1;
  return t;
}

// x = m 2^e with |m| in [0.5, 1). fxtract splits a normal x exactly into its
// significand in [1, 2) and its exponent, an integer that fistp stores
// exactly; halving the significand is exact. Below 2 LDBL_MIN (subnormals,
// pseudo-denormals and the lowest normal binade) x is first scaled by 2^64,
// exactly, into the normal range. Zeros return themselves with e = 0;
// infinities and NaNs (unordered, so in neither range) take the platform
// call.
KESTRIX_MATH_FORCEINLINE long double frexp(long double x, int* e) {
  long double a = __builtin_fabsl(x);
  int offset = 0;
  if (KESTRIX_MATH_UNLIKELY(a < 0x1p-16381L)) {
    if (a == 0) {
      *e = 0;
      return x;
    }
    x = x * 0x1p64L;  // exact: a power of two times a value far from overflow
    a = __builtin_fabsl(x);
    offset = -64;
  }
  if (KESTRIX_MATH_LIKELY(a <= 0x1.fffffffffffffffep16383L)) {
    long double significand, exponent;
    __asm__("fxtract" : "=t"(significand), "=u"(exponent) : "0"(x));
    int k;
    __asm__("fistpl %0" : "=m"(k) : "t"(exponent) : "st");
    *e = k + 1 + offset;
    return significand * 0.5L;
  }
  return detail::platform_frexp(x, e);
}

// x 2^n. For |n| <= 1023 the power of two is an exact double and one
// multiplication scales; beyond that fscale scales by 2^n directly (n is an
// integer, so its truncation is n). Either way the exact product is rounded
// once, into the subnormal range if it lies there, as the platform rounds it;
// a finite nonzero result is the platform's and sets nothing. A result that
// is zero or infinite (the platform's ERANGE cases) or a NaN (x was a NaN,
// an infinity times nothing finite, or an encoding the unit rejects) is
// recomputed by the platform.
KESTRIX_MATH_FORCEINLINE long double ldexp(long double x, int n) {
  long double r;
  if (KESTRIX_MATH_LIKELY(n >= -1022 && n <= 1023)) {
    const std::uint64_t b = static_cast<std::uint64_t>(n + 1023) << 52;
    double p;
    std::memcpy(&p, &b, 8);
    r = x * static_cast<long double>(p);
  } else {
    const long double scale = static_cast<long double>(n);
    __asm__("fscale" : "=t"(r) : "0"(x), "u"(scale));
  }
  const long double a = __builtin_fabsl(r);
  if (KESTRIX_MATH_LIKELY(a > 0 && a <= 0x1.fffffffffffffffep16383L)) return r;
  return detail::platform_ldexp(x, n);
}

// An integral r with |r| <= 2^63 - 1 as a 64-bit integer. fistp stores it
// exactly whatever the rounding mode, since there is nothing to round; a C
// conversion would switch the control word to truncation and back around it.
KESTRIX_MATH_FORCEINLINE long long integral_to_llong(long double r) {
  long long i;
  __asm__("fistpll %0" : "=m"(i) : "t"(r) : "st");
  return i;
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
