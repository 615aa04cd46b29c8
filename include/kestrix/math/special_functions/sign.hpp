// Sign of extended-precision values: read, change, copy.
//
// signbit, changesign and copysign work on the bits of the sign-and-exponent
// field and so treat every encoding alike, NaNs (payload kept) and the
// patterns the x87 unit rejects as operands included. No arithmetic touches
// the value, so a signalling NaN stays signalling.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_SIGN_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_SIGN_HPP

#include <cstdint>
#include <cstring>

#include <kestrix/math/policies/policy.hpp>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace detail {

struct ieee_copy_leading_bits_tag {};
struct extended_double_precision {};

template <class T, class Format> struct fp_traits_non_native;

// The leading 32 bits of the x87 format: bytes 6 to 9 of the little-endian
// value, that is the top 16 significand bits and the sign-and-exponent field.
template <> struct fp_traits_non_native<long double, extended_double_precision> {
  typedef std::uint32_t bits;
  static constexpr bits sign = 0x80000000u;
  static constexpr int offset = 6;
  static KESTRIX_MATH_FORCEINLINE void get_bits(long double x, bits& a) {
    std::memcpy(&a, reinterpret_cast<const unsigned char*>(&x) + offset, 4);
  }
  static KESTRIX_MATH_FORCEINLINE void set_bits(long double& x, bits a) {
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + offset, &a, 4);
  }
};

// Bit 15 of the sign-and-exponent field (byte 9), read as an integer: for an
// argument still in memory this is one load, where fxam would load the value
// and go through the status word.
template <class T> KESTRIX_MATH_FORCEINLINE int signbit_impl(T x, const native_tag*) {
  std::uint16_t se;
  std::memcpy(&se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return se >> 15;
}

// Flipping the sign bit of the leading word (traits::sign) is what fchs does
// in the register: it complements bit 15 of the sign-and-exponent field and
// nothing else, for every encoding, since it is no arithmetic (no invalid
// operation, no quieting of a signalling NaN). The register form saves the
// round trip of the 80-bit value through memory, which stalls store
// forwarding.
template <class T> KESTRIX_MATH_FORCEINLINE T changesign_impl(T x, ieee_copy_leading_bits_tag) {
  static_assert(fp_traits_non_native<T, extended_double_precision>::sign == 0x80000000u, "sign bit of the leading word");
  return -x;
}

}  // namespace detail

template <class T> KESTRIX_MATH_FORCEINLINE int signbit(T x) {
  return detail::signbit_impl(x, static_cast<const detail::native_tag*>(nullptr));
}

// -1, 0 or +1; a NaN does not compare equal to zero and takes its sign bit.
template <class T> KESTRIX_MATH_FORCEINLINE int sign(const T& z) {
  return (z == 0) ? 0 : (signbit(z) ? -1 : 1);
}

template <class T>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args_permissive<T>::type changesign(const T& z) {
  return detail::changesign_impl(static_cast<typename tools::promote_args_permissive<T>::type>(z),
                                 detail::ieee_copy_leading_bits_tag());
}

template <class T, class U>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args_permissive<T, U>::type copysign(const T& x, const U& y) {
  typedef typename tools::promote_args_permissive<T, U>::type result_type;
  return (signbit(x) != signbit(y)) ? changesign(x) : static_cast<result_type>(x);
}

}  // namespace math
}  // namespace kestrix

#endif
