// The worst-case hunt on planted faults: functions that are exact but for a
// known error on an interval too narrow for random sampling to hit. The hunt
// finds each fault within the same number of evaluations that plain sampling
// spends without seeing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../support/bits.hpp"
#include "../support/hunt.hpp"

namespace kestrix_test {
namespace {

int ref_identity(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_set(r, x, m); }

constexpr unsigned long long budget = 20000;  // evaluations, for the hunt and for sampling alike

// 12 ulps off on [1.75, 1.75 + 2^-40), 2^23 arguments just above a
// threshold of the method (an off-by-one comparison would look like this).
long double off_above_threshold(long double x) { return (x >= 1.75L && x < 1.75L + 0x1p-40L) ? step_ulps(x, 12) : x; }

// Off by n ulps where |x - c| < 2^-(7 + n), up to 30 ulps within 2^-37 of c:
// a wide shallow error that sampling sees around a spike it does not.
constexpr long double spike = 1.2345678L;
long double off_on_slope(long double x) {
  long double d = fabsl(x - spike);
  if (d >= 0x1p-8L) return x;
  int e = -100;
  if (d != 0) frexpl(d, &e);  // d in [2^(e-1), 2^e)
  return step_ulps(x, std::min(30, -e - 7));
}

function_entry planted(const char* name, long double (*fn)(long double), std::vector<long double> thresholds) {
  function_entry f{name, 1, fn, fn, nullptr, nullptr, ref_identity, false,
                   {{"[1, 2]", 1, 2, sampling::uniform, 20000, 0.5}}};
  f.thresholds = std::move(thresholds);
  return f;
}

struct planted_case {
  const char* name;
  long double (*fn)(long double);
  std::vector<long double> thresholds;
  double fault_ulps;
};

void PrintTo(const planted_case& c, std::ostream* os) { *os << c.name; }

class hunt_planted : public ::testing::TestWithParam<planted_case> {};

TEST_P(hunt_planted, finds_the_fault_that_sampling_misses) {
  const planted_case& c = GetParam();
  function_entry f = planted(c.name, c.fn, c.thresholds);
  const accuracy_range& r = f.ranges[0];
  hunt_budget b;
  b.evaluations = budget;
  worst_case hunted = hunt_range(f, r, false, b, 0x68756e74ULL);
  worst_case sampled = sample_range(f, r, false, budget, 0x68756e74ULL);
  std::printf("[ measured ] %s: hunt %.1f ulp (%s) at %La, sampling %.1f ulp, %llu evaluations each\n", c.name,
              hunted.ulps, hunted.found_by.c_str(), hunted.x, sampled.ulps, budget);
  EXPECT_EQ(hunted.ulps, c.fault_ulps) << "at " << static_cast<double>(hunted.x);
  EXPECT_LT(sampled.ulps, c.fault_ulps / 2);
}

INSTANTIATE_TEST_SUITE_P(planted, hunt_planted,
                         ::testing::Values(planted_case{"threshold", off_above_threshold, {1.5L, 1.75L}, 12},
                                           planted_case{"slope", off_on_slope, {}, 30}),
                         [](const ::testing::TestParamInfo<planted_case>& i) { return std::string(i.param.name); });

// A uniform range's draws set every bit of the significand, in each binade
// of the range, however much wider the range is than the binade: the last
// bit (and the one above it) is set in about half of them. Drawn as lo +
// (hi - lo) u alone, the draws on (-20, 0) below 16 in magnitude were
// multiples of 2^-59 or 2^-60, and tgamma's worst cases there, where z + g
// rounds, were never sampled.
TEST(uniform_draws, set_the_last_bits_in_every_binade) {
  struct range {
    long double lo, hi;
  };
  for (range r : {range{-20, 0}, range{-1754.5L, -20}, range{0, 1}, range{1, 1755.5L}}) {
    sample_stream s(0x6c6f77ULL);
    unsigned drawn[70] = {}, last[70] = {}, next_to_last[70] = {};
    for (int i = 0; i < 200000; ++i) {
      long double x = s.uniform(r.lo, r.hi);
      ASSERT_TRUE(x >= r.lo && x <= r.hi) << describe(x);
      if (x == 0) continue;
      int e;
      frexpl(x, &e);
      if (e < -5 || e > 11) continue;  // binades with too few draws to count
      std::uint64_t m;
      std::memcpy(&m, &x, sizeof m);
      ++drawn[e + 5];
      last[e + 5] += m & 1;
      next_to_last[e + 5] += (m >> 1) & 1;
    }
    for (int b = 0; b < 17; ++b) {
      if (drawn[b] < 2000) continue;
      double share = static_cast<double>(last[b]) / drawn[b], above = static_cast<double>(next_to_last[b]) / drawn[b];
      EXPECT_NEAR(share, 0.5, 0.05) << "[" << static_cast<double>(r.lo) << ", " << static_cast<double>(r.hi)
                                    << "], binade 2^" << b - 6 << ": last bit set in " << share;
      EXPECT_NEAR(above, 0.5, 0.05) << "[" << static_cast<double>(r.lo) << ", " << static_cast<double>(r.hi)
                                    << "], binade 2^" << b - 6 << ": bit above it set in " << above;
    }
  }
}

}  // namespace
}  // namespace kestrix_test
