// From C++: the classification templates of the tr1 exports, and the entry
// points through <kestrix/math.hpp>, whose checked forms hand the report back
// in the result and leave errno alone.
#include <kestrix/math/tr1.hpp>  // first: it needs no other header
#include <kestrix/math.hpp>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace tr1 = kestrix::math::tr1;

int main() {
  int failures = 0;
  const long double nan = std::numeric_limits<long double>::quiet_NaN();

  errno = EILSEQ;  // a sentinel: none of these calls may touch errno
  if (!tr1::isnan(nan) || tr1::isnan(1.0L)) ++failures;
  if (tr1::fpclassify(LDBL_TRUE_MIN) != FP_SUBNORMAL) ++failures;
  if (!tr1::signbit(kestrix::copysign(2.0L, -0.0L))) ++failures;

  // fmax of equal arguments returns the first, so the sign of -0 survives.
  const long double r = kestrix::fmax(-0.0L, 0.0L);
  const long double minus_zero = -0.0L;
  if (std::memcmp(&r, &minus_zero, 10) != 0) ++failures;

  // Gamma has a pole at -1: a domain report, returned with the NaN, and the
  // caller's errno as it was.
  const auto [value, report] = kestrix::checked::tgamma(-1.0L);
  if (!tr1::isnan(value) || report != std::errc::argument_out_of_domain) ++failures;
  const kestrix::result<long> big = kestrix::checked::lround(1e30L);
  if (big.value != LONG_MAX || big.report != std::errc::result_out_of_range) ++failures;
  if (kestrix::checked::erfc(3.0L).report != std::errc{}) ++failures;
  if (errno != EILSEQ) ++failures;

  // The plain forms report as the C functions do.
  errno = 0;
  if (!tr1::isnan(kestrix::tgamma(-1.0L)) || errno != EDOM) ++failures;

  std::puts(failures ? "FAILED" : "kestrix-math from C++: ok");
  return failures != 0;
}
