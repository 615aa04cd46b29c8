// Every two-argument entry point on two raw 10-byte patterns.
#include <cstddef>
#include <cstdint>

#include "report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 20) return 0;
  long double x = kestrix_harness::from_bytes(data);
  long double y = kestrix_harness::from_bytes(data + 10);
  kestrix_harness::check_binary(x, y, kestrix_harness::abort_on);
  return 0;
}
