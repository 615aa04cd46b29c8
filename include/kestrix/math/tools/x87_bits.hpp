// The x87 extended value as its two fields: the 64-bit significand with its
// explicit integer bit (bytes 0 to 7) and the sign with the 15-bit biased
// exponent (bytes 8 and 9); bytes 10 to 15 are padding.
//
// Why these and not arithmetic: an argument of an entry point arrives in its
// stack slot, written by the caller as two 8-byte stores; reading its fields
// there costs two forwarded integer loads, while the x87 unit's own 10-byte
// load and store do not forward to and from integer accesses on these
// machines (a value stored with fstpt and read back as integers, or
// assembled from smaller stores other than one 8-byte and one 2-byte or
// 4-byte store, stalls the load until the stores retire). So the routines
// that decide on the bits read them where the value lies and build a result
// with exactly one 8-byte and one 2-byte store before the one 10-byte load
// that returns it.
#ifndef KESTRIX_MATH_TOOLS_X87_BITS_HPP
#define KESTRIX_MATH_TOOLS_X87_BITS_HPP

#include <cstdint>
#include <cstring>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {

KESTRIX_MATH_FORCEINLINE std::uint64_t significand_bits(const long double& x) {
  std::uint64_t m;
  std::memcpy(&m, &x, 8);
  return m;
}

KESTRIX_MATH_FORCEINLINE unsigned sign_exponent_bits(const long double& x) {
  std::uint16_t se;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return se;
}

// The value with these fields; the padding is left as it happens to be.
KESTRIX_MATH_FORCEINLINE long double from_x87_bits(unsigned se, std::uint64_t m) {
  union {
    long double value;
    struct {
      std::uint64_t m;
      std::uint16_t se;
    } fields;
  } u;
  u.fields.m = m;
  u.fields.se = static_cast<std::uint16_t>(se);
  return u.value;
}

// x itself, by one 10-byte load from where it lies (for an argument, its
// stack slot, which forwards), not rebuilt from fields already read.
KESTRIX_MATH_FORCEINLINE long double load(const long double& x) {
  long double r;
  __asm__("fldt %1" : "=t"(r) : "m"(x));
  return r;
}

// The integer bit, bit 63 of the significand: set in every valid operand
// whose exponent field is nonzero. With it clear there (unnormals,
// pseudo-infinities, pseudo-NaNs) the unit rejects the operand.
constexpr std::uint64_t integer_bit = std::uint64_t(1) << 63;

// For normal values, the sign and exponent field as a signed integer
// increasing with the value: the field itself for positive values,
// -1 - field for negative ones. Two values whose keys differ are ordered as
// their keys; values with the same key share sign and binade.
KESTRIX_MATH_FORCEINLINE int binade_key(unsigned se) {
  const int s = static_cast<std::int16_t>(se);
  return s ^ ((s >> 15) & 0x7fff);
}

// The sign and exponent word over the significand, as one key. For valid
// operands (no NaN, no encoding the unit rejects) with the sign clear, keys
// are ordered as the values: the field orders the binades, and a
// pseudo-denormal (field 0, integer bit set), which the unit reads with
// field 1, lies below every normal value as its key does. With the sign set,
// larger keys are larger magnitudes. So once a value has passed its NaN
// test, its comparison with a constant can be made on its words where they
// lie, without loading the constant (a 10-byte load, slow to issue).
__extension__ typedef unsigned __int128 value_key_type;

KESTRIX_MATH_FORCEINLINE constexpr value_key_type value_key(std::uint64_t se, std::uint64_t m) {
  return static_cast<value_key_type>(se) << 64 | m;
}

namespace detail {
struct x87_words {
  std::uint64_t m;
  std::uint16_t se;
  unsigned char padding[6];  // indeterminate in a long double: only bytes may take it
};
}  // namespace detail

// The key of a constant, at compile time.
constexpr value_key_type value_key(long double c) {
  return value_key(__builtin_bit_cast(detail::x87_words, c).se, __builtin_bit_cast(detail::x87_words, c).m);
}

// x as a value the optimiser cannot see through, so that it neither folds
// a comparison with it into another one nor changes the constant it loads.
KESTRIX_MATH_FORCEINLINE long double opaque(long double x) {
  __asm__("" : "+t"(x));
  return x;
}

// b if pick_b, else a: a conditional move of the address, not a branch,
// since which of two arguments wins is as unpredictable as the data.
KESTRIX_MATH_FORCEINLINE const long double& select(bool pick_b, const long double& a, const long double& b) {
  return *(__builtin_expect_with_probability(pick_b, true, 0.5) ? &b : &a);
}

// Two normal values: exponent fields 1 to 0x7ffe with the integer bit set,
// the integer bits tested together.
KESTRIX_MATH_FORCEINLINE bool both_normal(std::uint64_t mx, unsigned sx, std::uint64_t my, unsigned sy) {
  return static_cast<std::int64_t>(mx & my) < 0 && (sx & 0x7fff) - 1u < 0x7ffeu && (sy & 0x7fff) - 1u < 0x7ffeu;
}

// Of two normal values of different sign or binade, whether y is the larger,
// decided by their sign and exponent fields alone (read where the values
// lie). False, deciding nothing, for every other pair: the same binade,
// zeros, subnormals, infinities, NaNs, and the encodings the unit rejects or
// reads as another, which need the unit's own comparison.
KESTRIX_MATH_FORCEINLINE bool ordered_by_binade(const long double& x, const long double& y, bool* y_larger) {
  const std::uint64_t mx = significand_bits(x), my = significand_bits(y);
  const unsigned sx = sign_exponent_bits(x), sy = sign_exponent_bits(y);
  if (!both_normal(mx, sx, my, sy)) return false;
  const int kx = binade_key(sx), ky = binade_key(sy);
  *y_larger = kx < ky;
  return kx != ky;
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
