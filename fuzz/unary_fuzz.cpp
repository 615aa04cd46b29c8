// Every one-argument entry point and every classification export on one raw
// 10-byte pattern: any x87 encoding, including pseudo-denormals, unnormals,
// pseudo-infinities, pseudo-NaNs and signalling NaNs.
#include <cstddef>
#include <cstdint>

#include "report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  long double x = kestrix_harness::from_bytes(data);
  kestrix_harness::check_unary(x, kestrix_harness::abort_on);
  return 0;
}
