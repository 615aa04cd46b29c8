// Mathematical constants, each the extended value nearest the true constant.
#ifndef KESTRIX_MATH_CONSTANTS_CONSTANTS_HPP
#define KESTRIX_MATH_CONSTANTS_CONSTANTS_HPP

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace constants {

// pi = 3.14159265358979323851e+0 = 0x4000:c90fdaa22168c235
template <class T> constexpr T pi() { return 0xc.90fdaa22168c235p-2L; }
// Euler-Mascheroni gamma = 5.77215664901532860616e-1 = 0x3ffe:93c467e37db0c7a5
template <class T> constexpr T euler() { return 0x9.3c467e37db0c7a5p-4L; }
template <class T> constexpr T half() { return 0.5L; }
// ln 2 = 6.93147180559945309429e-1 = 0x3ffe:b17217f7d1cf79ac
template <class T> constexpr T ln_two() { return 0xb.17217f7d1cf79acp-4L; }

}  // namespace constants
}  // namespace math
}  // namespace kestrix

#endif
