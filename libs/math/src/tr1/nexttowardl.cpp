// kestrix_nexttowardl: exactly kestrix_nextafterl, through the same wrapper.
#include "nextafter.hpp"

extern "C" KESTRIX_MATH_EXPORT long double kestrix_nexttowardl(long double x, long double y) noexcept {
  return c_policies::nextafter(x, y);
}
