// Build-wide configuration of kestrix-math.
#ifndef KESTRIX_MATH_TOOLS_CONFIG_HPP
#define KESTRIX_MATH_TOOLS_CONFIG_HPP

#include <limits>

// Every coefficient table, threshold and exact split in this library is written
// for the x87 extended format: 64-bit significand with explicit integer bit,
// 15-bit exponent, bias 16383.
static_assert(std::numeric_limits<long double>::digits == 64,
              "kestrix-math requires long double to be the x87 80-bit extended format");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "kestrix-math requires long double to be the x87 80-bit extended format");
static_assert(std::numeric_limits<long double>::min_exponent == -16381,
              "kestrix-math requires long double to be the x87 80-bit extended format");

#if defined(__FAST_MATH__)
#error "kestrix-math must not be built with -ffast-math: the evaluation orders fix the last bits"
#endif

// The entry points start on a 64-byte line. The common paths of the exact
// functions are a few dozen bytes, and in a loop of calls their cost is what
// the front end fetches: at the default 16-byte alignment, where each one
// happened to fall decided up to 12 % of a call (lround's code ran 2.53 ns
// per call from a line's start and 2.85 ns from 16 bytes into it, the same
// loop, the same inputs). At most 63 bytes of padding per entry point.
#define KESTRIX_MATH_EXPORT __attribute__((visibility("default"), aligned(64)))
#define KESTRIX_MATH_FORCEINLINE inline __attribute__((always_inline))
#define KESTRIX_MATH_COLD __attribute__((cold, noinline))
#define KESTRIX_MATH_LIKELY(x) __builtin_expect(!!(x), 1)
#define KESTRIX_MATH_UNLIKELY(x) __builtin_expect(!!(x), 0)

#endif
