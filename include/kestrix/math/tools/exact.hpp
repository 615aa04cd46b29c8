// Exact operations on long double: floor, ceiling, split into significand and
// exponent, scaling by a power of two. Each has exactly one right answer, so
// every family reaches them through here and one place decides how they are
// computed.
#ifndef KESTRIX_MATH_TOOLS_EXACT_HPP
#define KESTRIX_MATH_TOOLS_EXACT_HPP

#include <math.h>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {

KESTRIX_MATH_FORCEINLINE long double floor(long double x) { return ::floorl(x); }
KESTRIX_MATH_FORCEINLINE long double ceil(long double x) { return ::ceill(x); }
KESTRIX_MATH_FORCEINLINE long double frexp(long double x, int* e) { return ::frexpl(x, e); }
KESTRIX_MATH_FORCEINLINE long double ldexp(long double x, int e) { return ::ldexpl(x, e); }

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
