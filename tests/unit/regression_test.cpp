// Inputs the fuzz targets found, kept as raw x87 patterns: each call must give
// the bits and errno listed, and every fuzz property must hold there for all
// entry points (fuzz/properties.hpp), so the input guards more than the one
// call it was found with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../fuzz/properties.hpp"
#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

struct regression {
  const char* why;
  const char* function;  // a two-argument entry point, or a one-argument one with y unused
  x87_bits x, y;
  x87_bits expected;
  int err;
};

constexpr x87_bits qnan{0x7fff, 0xc000000000000000ULL};
constexpr x87_bits pinf{0x7fff, 0x8000000000000000ULL};
constexpr x87_bits ldbl_max{0x7ffe, 0xffffffffffffffffULL};

const regression cases[] = {
    // A pseudo-infinity as direction is unordered like a NaN: a domain
    // error, not a step down.
    {"nextafter(-1 - 2^-63, pseudo-infinity)", "nextafter", {0xbfff, 0x8000000000000001ULL}, {0x7fff, 0}, qnan, EDOM},
    // An infinite x toward a signalling NaN: the NaN wins over the step to
    // LDBL_MAX, and the result is the library's quiet NaN, not the argument.
    {"nextafter(+inf, signalling NaN)", "nextafter", pinf, {0x7fff, 0x8000000000000001ULL}, qnan, EDOM},
    // -LDBL_MAX toward a NaN: the domain error comes before the overflow.
    {"nextafter(-LDBL_MAX, NaN)", "nexttoward", {0xfffe, 0xffffffffffffffffULL}, qnan, qnan, EDOM},
    // A finite pair whose hypotenuse passes LDBL_MAX reports the overflow.
    {"hypot(1.5 * 2^16379, LDBL_MAX)", "hypot", {0x7ffa, 0xc000000000000000ULL}, ldbl_max, pinf, ERANGE},
};

TEST(regression, fuzz_inputs) {
  using namespace kestrix_harness;
  std::size_t nb;
  const binary* bs = binaries(&nb);
  for (const regression& c : cases) {
    SCOPED_TRACE(c.why);
    long double x = from_bits(c.x.se, c.x.m), y = from_bits(c.y.se, c.y.m);
    const binary* b = nullptr;
    for (std::size_t i = 0; i < nb; ++i)
      if (std::string(bs[i].name) == c.function) b = &bs[i];
    ASSERT_NE(b, nullptr);
    int err;
    long double r = with_errno([&] { return b->fn(x, y); }, &err);
    EXPECT_BITS(r, from_bits(c.expected.se, c.expected.m));
    EXPECT_ERRNO(err, c.err);
    auto fail = [](const violation& v) {
      ADD_FAILURE() << v.function << ": " << v.what << " at x = " << describe(v.x) << ", y = " << describe(v.y)
                    << ", result " << describe(v.r) << ", errno " << errno_name(v.err);
    };
    check_binary(x, y, fail);
    check_binary(y, x, fail);
    check_unary(x, fail);
    check_unary(y, fail);
  }
}

}  // namespace
}  // namespace kestrix_test
