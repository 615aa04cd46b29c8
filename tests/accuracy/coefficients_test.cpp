// Every coefficient a table is built from equals the extended value nearest
// its decimal text, by MPFR's parse of the same text. This file is compiled
// with KESTRIX_MATH_RECORD_COEFFICIENTS, so make_big_value reports each
// (value, text) pair as the tables are built; it then builds every table by
// evaluating each family at the arguments its load-time initializer uses.
#include <gtest/gtest.h>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/special_functions/erf.hpp>
#include <kestrix/math/special_functions/expm1.hpp>
#include <kestrix/math/special_functions/gamma/lanczos.hpp>
#include <kestrix/math/special_functions/gamma/lgamma.hpp>

#include <string>
#include <utility>
#include <vector>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace {
std::vector<std::pair<long double, std::string>>& recorded() {
  static std::vector<std::pair<long double, std::string>> v;
  return v;
}
}  // namespace

namespace kestrix {
namespace math {
namespace tools {
void record_coefficient(long double value, const char* text) { recorded().emplace_back(value, text); }
}  // namespace tools
}  // namespace math
}  // namespace kestrix

namespace kestrix_test {
namespace {

// Each family appends the calls that build all its tables.
void build_all_tables() {
  static const long double probe[2] = {KESTRIX_MATH_BIG_CONSTANT(long double, 0.1),
                                       KESTRIX_MATH_BIG_CONSTANT(long double, 1.0000000000000000000542101086242752217)};
  (void)probe;
  // expm1: n and d; erf: c, then P and Q of each interval.
  kestrix::math::expm1(0.5L, kestrix::math::policies::normalised_policy());
  for (long double z : {1e-12L, 0.25L, 1.25L, 2.25L, 4.25L, 5.25L})
    kestrix::math::erf(z, kestrix::math::policies::normalised_policy());
  // Lanczos: the four sums; lgamma_small: P and Q of its three intervals.
  kestrix::math::lanczos::lanczos17m64::lanczos_sum(1.0L);
  kestrix::math::lanczos::lanczos17m64::lanczos_sum_expG_scaled(1.0L);
  kestrix::math::lanczos::lanczos17m64::lanczos_sum_near_1(1.0L);
  kestrix::math::lanczos::lanczos17m64::lanczos_sum_near_2(1.0L);
  for (long double z : {2.5L, 1.25L, 1.75L}) kestrix::math::lgamma(z, kestrix::math::policies::normalised_policy());
}

TEST(coefficients, each_is_the_extended_value_nearest_its_text) {
  build_all_tables();
  ASSERT_FALSE(recorded().empty());
  for (const auto& c : recorded()) EXPECT_BITS(c.first, parse_nearest(c.second.c_str())) << c.second;
  std::printf("[ measured ] %zu coefficients checked\n", recorded().size());
}

}  // namespace
}  // namespace kestrix_test
