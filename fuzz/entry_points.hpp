// The twenty entry points and the six tr1 exports, seen from a harness: the
// fuzz targets, the concurrency test and the environment tests all walk this
// one table.
#ifndef KESTRIX_FUZZ_ENTRY_POINTS_HPP
#define KESTRIX_FUZZ_ENTRY_POINTS_HPP

#include <kestrix/math.h>
#include <kestrix/math/tr1.hpp>

#include "../tests/support/x87.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>


namespace kestrix_harness {

// How a function reports, which decides the errno a result must come with.
enum class path {
  standard,   // checked_narrowing_cast last: infinite and nonzero subnormal results set ERANGE
  rounding,   // trunc, round: ERANGE exactly for a non-finite argument (result +-LDBL_MAX)
  integer,    // lround, llround: ERANGE for non-finite or out-of-range arguments
  selection,  // copysign, fmax, fmin: never errno, result one of the arguments
  plain,      // cbrt, hypot, log1p, nextafter: no result check; only their own reports
};

struct unary {
  const char* name;
  long double (*fn)(long double);
  path how;
  bool nan_is_domain_error;        // a NaN argument reports EDOM (else passes unreported)
};

struct binary {
  const char* name;
  long double (*fn)(long double, long double);
  path how;
};

inline long double lround_as_ld(long double x) { return static_cast<long double>(kestrix_lroundl(x)); }
inline long double llround_as_ld(long double x) { return static_cast<long double>(kestrix_llroundl(x)); }

// The integer-valued pair goes through a converting shim.
inline const unary* unaries(std::size_t* count) {
  static const unary table[] = {
      {"acosh", kestrix_acoshl, path::standard, true},
      {"asinh", kestrix_asinhl, path::standard, true},
      {"atanh", kestrix_atanhl, path::standard, true},
      {"cbrt", kestrix_cbrtl, path::plain, true},
      {"erf", kestrix_erfl, path::standard, false},
      {"erfc", kestrix_erfcl, path::standard, false},
      {"expm1", kestrix_expm1l, path::standard, false},
      {"lgamma", kestrix_lgammal, path::standard, false},
      {"llround", llround_as_ld, path::integer, false},
      {"log1p", kestrix_log1pl, path::plain, false},
      {"lround", lround_as_ld, path::integer, false},
      {"round", kestrix_roundl, path::rounding, false},
      {"tgamma", kestrix_tgammal, path::standard, false},
      {"trunc", kestrix_truncl, path::rounding, false},
  };
  *count = sizeof table / sizeof table[0];
  return table;
}

inline const binary* binaries(std::size_t* count) {
  static const binary table[] = {
      {"copysign", kestrix_copysignl, path::selection},
      {"fmax", kestrix_fmaxl, path::selection},
      {"fmin", kestrix_fminl, path::selection},
      {"hypot", kestrix_hypotl, path::plain},
      {"nextafter", kestrix_nextafterl, path::plain},
      {"nexttoward", kestrix_nexttowardl, path::plain},
  };
  *count = sizeof table / sizeof table[0];
  return table;
}

// The six classification exports, each folded into an int.
struct classifier {
  const char* name;
  int (*fn)(long double);
};

inline const classifier* classifiers(std::size_t* count) {
  namespace tr1 = kestrix::math::tr1;
  static const classifier table[] = {
      {"signbit", [](long double x) { return static_cast<int>(tr1::signbit(x)); }},
      {"fpclassify", [](long double x) { return tr1::fpclassify(x); }},
      {"isfinite", [](long double x) { return static_cast<int>(tr1::isfinite(x)); }},
      {"isinf", [](long double x) { return static_cast<int>(tr1::isinf(x)); }},
      {"isnan", [](long double x) { return static_cast<int>(tr1::isnan(x)); }},
      {"isnormal", [](long double x) { return static_cast<int>(tr1::isnormal(x)); }},
  };
  *count = sizeof table / sizeof table[0];
  return table;
}

// x87 encodings by their ten significant bytes.
using pattern = kestrix_test::x87_bits;
using kestrix_test::same_bits;
inline long double make(std::uint16_t se, std::uint64_t m) { return kestrix_test::from_bits(se, m); }
inline pattern bits_of(long double v) { return kestrix_test::to_bits(v); }

inline long double from_bytes(const std::uint8_t* b) {
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, b, 8);
  std::memcpy(&se, b + 8, 2);
  return make(se, m);
}

constexpr std::uint64_t integer_bit = 0x8000000000000000ULL;
constexpr std::uint64_t quiet_bit = 0x4000000000000000ULL;

// A nonzero exponent with the integer bit clear: unnormals, pseudo-zeros,
// pseudo-infinities and pseudo-NaNs. The unit rejects them as operands.
inline bool unsupported(long double v) {
  pattern p = bits_of(v);
  return (p.se & 0x7fff) != 0 && (p.m & integer_bit) == 0;
}

inline bool signalling_nan(long double v) {
  pattern p = bits_of(v);
  return (p.se & 0x7fff) == 0x7fff && (p.m & integer_bit) && !(p.m & quiet_bit) &&
         (p.m & ~(integer_bit | quiet_bit)) != 0;
}

// Pseudo-denormal: exponent field zero with the integer bit set; the unit
// reads it as the same significand with exponent field 1.
inline bool pseudo_denormal(long double v) {
  pattern p = bits_of(v);
  return (p.se & 0x7fff) == 0 && (p.m & integer_bit);
}

// The same value in its one valid encoding; unsupported patterns become the
// quiet NaN of their sign, so every pattern maps to an operand.
inline long double canonical(long double v) {
  pattern p = bits_of(v);
  if (pseudo_denormal(v)) return make(static_cast<std::uint16_t>(p.se | 1), p.m);
  if (unsupported(v)) return make(static_cast<std::uint16_t>(p.se | 0x7fff), integer_bit | quiet_bit);
  return v;
}

// Position of a finite valid value on the line of representable values:
// consecutive values differ by one, and both zeros sit at 0.
inline __int128 ordinal(long double v) {
  pattern p = bits_of(canonical(v));
  unsigned e = p.se & 0x7fff;
  __int128 mag = (e == 0) ? static_cast<__int128>(p.m)
                          : static_cast<__int128>(e - 1) * (static_cast<__int128>(1) << 63) + p.m;
  return (p.se & 0x8000) ? -mag : mag;
}

// Runs a call with errno preset to a value no library code writes.
constexpr int errno_sentinel = 4321;

template <class F> long double with_errno(F&& f, int* err) {
  errno = errno_sentinel;
  long double r = f();
  *err = errno;
  return r;
}

}  // namespace kestrix_harness

#endif
