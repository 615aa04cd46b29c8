// Classification from C++ through the tr1 exports, beside the C entry points.
#include <kestrix/math/tr1.hpp>  // first: it needs no other header
#include <kestrix/math.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tr1 = kestrix::math::tr1;

int main() {
  int failures = 0;
  const long double nan = std::numeric_limits<long double>::quiet_NaN();

  errno = EILSEQ;  // a sentinel: none of these calls may touch errno
  if (!tr1::isnan(nan) || tr1::isnan(1.0L)) ++failures;
  if (tr1::fpclassify(LDBL_TRUE_MIN) != FP_SUBNORMAL) ++failures;
  if (!tr1::signbit(kestrix_copysignl(2.0L, -0.0L))) ++failures;

  // fmax of equal arguments returns the first, so the sign of -0 survives.
  const long double r = kestrix_fmaxl(-0.0L, 0.0L);
  const long double minus_zero = -0.0L;
  if (std::memcmp(&r, &minus_zero, 10) != 0) ++failures;
  if (errno != EILSEQ) ++failures;

  std::puts(failures ? "FAILED" : "kestrix-math from C++: ok");
  return failures != 0;
}
