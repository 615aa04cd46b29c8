// <kestrix/math/tr1.hpp> after function-like macros of its six names, as a
// user's code or C's <math.h> may define them; KESTRIX_ARG is the argument
// type of the calls (long double unless the test names another).
#define signbit(x) kestrix_broken(x)
#define fpclassify(x) kestrix_broken(x)
#define isfinite(x) kestrix_broken(x)
#define isinf(x) kestrix_broken(x)
#define isnan(x) kestrix_broken(x)
#define isnormal(x) kestrix_broken(x)
#include <kestrix/math/tr1.hpp>

#ifndef KESTRIX_ARG
#define KESTRIX_ARG long double
#endif

namespace tr1 = kestrix::math::tr1;

int main() {
  const KESTRIX_ARG x = 1;
  return (tr1::signbit)(x) + (tr1::fpclassify)(x) + (tr1::isfinite)(x) + (tr1::isinf)(x) + (tr1::isnan)(x) +
         (tr1::isnormal)(x);
}
