// x87 extended values by their ten significant bytes: bytes 0 to 7 the
// significand with its explicit integer bit, bytes 8 and 9 the sign and the
// biased exponent; bytes 10 to 15 are padding and never compared. No test
// framework here, so harnesses outside GoogleTest (the fuzz targets) share it.
#ifndef KESTRIX_TESTS_SUPPORT_X87_HPP
#define KESTRIX_TESTS_SUPPORT_X87_HPP

#include <cstdint>
#include <cstring>

namespace kestrix_test {

struct x87_bits {
  std::uint16_t se;  // sign bit and 15-bit biased exponent
  std::uint64_t m;   // significand, explicit integer bit 63
};

inline long double from_bits(std::uint16_t se, std::uint64_t m) {
  long double v = 0;  // padding bytes zero
  std::memcpy(&v, &m, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &se, 2);
  return v;
}

inline x87_bits to_bits(long double v) {
  x87_bits b;
  std::memcpy(&b.m, &v, 8);
  std::memcpy(&b.se, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return b;
}

inline bool same_bits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

}  // namespace kestrix_test

#endif
