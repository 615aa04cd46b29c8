// Every one-argument entry point and every classification export on one raw
// 10-byte pattern: any x87 encoding, including pseudo-denormals, unnormals,
// pseudo-infinities, pseudo-NaNs and signalling NaNs; and, with an eleventh
// byte, the same calls in a caller's floating-point environment.
#include <cstddef>
#include <cstdint>

#include "report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  long double x = kestrix_harness::from_bytes(data);
  kestrix_harness::check_unary(x, kestrix_harness::abort_on);
  // An eleventh byte picks a caller's environment of the shared table.
  if (size > 10) {
    std::size_t n;
    const kestrix_harness::environment* es = kestrix_harness::environments(&n);
    kestrix_harness::check_in_environment(x, 0, 1, es[data[10] % n], kestrix_harness::abort_on);
  }
  return 0;
}
