// kestrix_nextafterl: the representable neighbour of x in the direction of y.
#include "nextafter.hpp"

extern "C" KESTRIX_MATH_EXPORT long double kestrix_nextafterl(long double x, long double y) noexcept {
  return c_policies::nextafter(x, y);
}
