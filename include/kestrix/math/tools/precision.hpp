// Limits of the extended format and tolerances derived from its precision.
#ifndef KESTRIX_MATH_TOOLS_PRECISION_HPP
#define KESTRIX_MATH_TOOLS_PRECISION_HPP

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {

template <class T> constexpr int digits() { return std::numeric_limits<T>::digits; }  // 64

// LDBL_MAX = 0x7ffe:ffffffffffffffff.
template <class T> constexpr T max_value() { return std::numeric_limits<T>::max(); }

// LDBL_MIN = 2^-16382 = 0x0001:8000000000000000, the smallest normal value.
template <class T> constexpr T min_value() { return std::numeric_limits<T>::min(); }

// 2^-63, the spacing of long double just above 1.
template <class T> constexpr T epsilon() { return std::numeric_limits<T>::epsilon(); }

// 11356: the whole number below ln(LDBL_MAX) = 11356.52..., so exp of it is
// finite. Chosen for a format whose largest exponent is 16384.
template <int MaxExponent> struct log_max_value_for;
template <> struct log_max_value_for<16384> {
  static constexpr long double value = 11356.0L;
};
template <class T> constexpr T log_max_value() {
  return log_max_value_for<std::numeric_limits<T>::max_exponent>::value;
}

// Square and fourth roots of epsilon for a 64-bit significand:
// root_epsilon       = nearest to 2^-31.5  = 0x3fdf:b504f333f9de6484
// forth_root_epsilon = nearest to 2^-15.75 = 0x3fef:9837f0518db8a96f
template <int Digits> struct root_epsilon_for;
template <> struct root_epsilon_for<64> {
  static constexpr long double root = 0xb.504f333f9de6484p-35L;
  static constexpr long double forth_root = 0x9.837f0518db8a96fp-19L;
};
template <class T> constexpr T root_epsilon() { return root_epsilon_for<std::numeric_limits<T>::digits>::root; }
template <class T> constexpr T forth_root_epsilon() {
  return root_epsilon_for<std::numeric_limits<T>::digits>::forth_root;
}

}  // namespace tools

namespace policies {

// Relative tolerance that belongs to a policy's precision setting: 2^(1 - N)
// for digits2<N>. The cube root asks for digits2<24>, that is 2^-23.
template <class T, int Digits2> constexpr T get_epsilon() {
  static_assert(Digits2 > 0 && Digits2 <= 64, "precision setting out of range");
  return T(1) / static_cast<T>(1ULL << (Digits2 - 1));
}

}  // namespace policies
}  // namespace math
}  // namespace kestrix

#endif
