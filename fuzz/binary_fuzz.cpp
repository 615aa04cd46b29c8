// Every two-argument entry point on two raw 10-byte patterns; with a 21st
// byte, the same calls in a caller's floating-point environment.
#include <cstddef>
#include <cstdint>

#include "report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 20) return 0;
  long double x = kestrix_harness::from_bytes(data);
  long double y = kestrix_harness::from_bytes(data + 10);
  kestrix_harness::check_binary(x, y, kestrix_harness::abort_on);
  // A 21st byte picks a caller's environment of the shared table.
  if (size > 20) {
    std::size_t n;
    const kestrix_harness::environment* es = kestrix_harness::environments(&n);
    kestrix_harness::check_in_environment(x, y, 2, es[data[20] % n], kestrix_harness::abort_on);
  }
  return 0;
}
