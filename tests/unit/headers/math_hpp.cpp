// <kestrix/math.hpp> under the standard of the test's flags; with
// KESTRIX_DISCARD the checked result is dropped.
#include <kestrix/math.hpp>

int main() {
#ifdef KESTRIX_DISCARD
  kestrix::checked::erfc(3.0L);
  return 0;
#else
  const auto r = kestrix::checked::erfc(3.0L);
  return r.report == std::errc{} && kestrix::gammasgn(-0.5L) < 0 ? 0 : 1;
#endif
}
