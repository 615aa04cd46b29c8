// The floating-point environment belongs to the caller: after calls with every
// class of argument the x87 control word and the control bits of MXCSR
// (rounding mode, exception masks, flush to zero, denormals are zero) are what
// they were before, in the default environment and in an unusual one. And the
// caller's flush-to-zero or denormals-are-zero mode decides nextafter's
// smallest step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../fuzz/entry_points.hpp"
#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

using namespace kestrix_harness;

constexpr std::uint32_t mxcsr_control = 0xffc0;  // DAZ (6), masks (7-12), rounding (13-14), FTZ (15)
constexpr std::uint32_t mxcsr_daz = 0x0040;
constexpr std::uint32_t mxcsr_ftz = 0x8000;

struct environment {
  std::uint16_t x87;
  std::uint32_t mxcsr;
  bool operator==(const environment& o) const { return x87 == o.x87 && mxcsr == o.mxcsr; }
};

environment read_environment() {
  environment e;
  __asm__ volatile("fnstcw %0" : "=m"(e.x87));
  __asm__ volatile("stmxcsr %0" : "=m"(e.mxcsr));
  e.mxcsr &= mxcsr_control;
  return e;
}

void write_environment(const environment& e) {
  std::uint32_t m;
  __asm__ volatile("stmxcsr %0" : "=m"(m));
  m = (m & ~mxcsr_control) | e.mxcsr;
  __asm__ volatile("ldmxcsr %0" : : "m"(m));
  __asm__ volatile("fldcw %0" : : "m"(e.x87));
}

// Restores the environment a test found, whatever the test does.
struct environment_guard {
  environment saved = read_environment();
  ~environment_guard() { write_environment(saved); }
};

// One of each class, and the family edges where a routine takes a path of its
// own (platform calls, reflections, overflow and underflow reports).
std::vector<long double> arguments() {
  std::vector<long double> v = {
      0.0L, ld_true_min(), from_bits(0, 0x7fffffffffffffffULL), ld_min(), 1e-12L, 0.25L, 0.5L, 1.0L,
      1.25L, 1.5L, 2.5L, 4.25L, 5.25L, 6.5L, 15.0L, 20.5L, 100.0L, 106.6L, 108.0L, 171.0L, 1755.0L,
      11356.0L, 0x1p63L, 1e4929L, ld_max(), ld_inf(), ld_qnan(), ld_snan(),
      from_bits(0x0000, 0x8000000000000001ULL),  // pseudo-denormal
      from_bits(0x3fff, 0x4000000000000000ULL),  // unnormal
      from_bits(0x7fff, 0),                      // pseudo-infinity
      from_bits(0x7fff, 0x4000000000000001ULL),  // pseudo-NaN
  };
  std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(from_bits(to_bits(v[i]).se ^ 0x8000, to_bits(v[i]).m));
  for (long double x : {-1.0L, -2.5L, -20.0L, -20.5L, -2048.5L, -11356.0L, -11400.0L}) v.push_back(x);
  return v;
}

// Calls every live entry point on every argument (and every pair of a
// smaller set) and returns the first call after which the environment moved.
std::string first_change(const environment& expected) {
  const std::vector<long double> xs = arguments();
  std::size_t nu, nb;
  const unary* us = unaries(&nu);
  const binary* bs = binaries(&nb);
  for (long double x : xs) {
    for (std::size_t i = 0; i < nu; ++i) {
      volatile long double r = us[i].fn(x);
      (void)r;
      if (!(read_environment() == expected)) return std::string(us[i].name) + "(" + describe(x) + ")";
    }
    for (std::size_t i = 0; i < nb; ++i) {
      for (long double y : {0.0L, -1.0L, ld_inf(), ld_qnan(), x}) {
        volatile long double r = bs[i].fn(x, y);
        (void)r;
        if (!(read_environment() == expected))
          return std::string(bs[i].name) + "(" + describe(x) + ", " + describe(y) + ")";
      }
    }
  }
  return "";
}

TEST(fenv, calls_leave_the_default_environment_alone) {
  environment_guard g;
  EXPECT_EQ(first_change(read_environment()), "");
}

TEST(fenv, calls_leave_an_unusual_environment_alone) {
  environment_guard g;
  // x87: the default with the infinity-control bit (12) set, which the unit
  // keeps but ignores, so the library's arithmetic (64 bits, to nearest) is
  // unchanged and any reload of a control word of its own shows.
  // MXCSR: rounding toward zero, flush to zero and denormals are zero.
  environment unusual{static_cast<std::uint16_t>(0x137f), 0x1f80 | 0x6000 | mxcsr_ftz | mxcsr_daz};
  write_environment(unusual);
  environment now = read_environment();
  ASSERT_EQ(now.x87, unusual.x87);
  ASSERT_EQ(now.mxcsr, unusual.mxcsr);
  std::string changed = first_change(unusual);
  write_environment(g.saved);
  EXPECT_EQ(changed, "");
}

// Under a caller's reduced precision or directed rounding the library's
// results are not its own (its arithmetic assumes 64 bits to nearest), but
// every call must still return, stay in bounds (tgamma(-15) once read its
// factorial table at -1 when floor(-15) came out inexact; the sanitizer
// build shows such reads) and leave that control word as it was.
TEST(fenv, calls_under_reduced_precision_or_directed_rounding_return_and_leave_it_alone) {
  environment_guard g;
  // 53 bits upward, 24 bits to nearest, 64 bits toward zero, 53 bits downward.
  for (std::uint16_t cw : {0x0a7f, 0x007f, 0x0f7f, 0x067f}) {
    environment e{cw, g.saved.mxcsr};
    write_environment(e);
    std::string changed = first_change(e);
    write_environment(g.saved);
    EXPECT_EQ(changed, "") << "x87 control word " << std::hex << cw;
  }
}

// At full precision under directed rounding, round leaves the integer path
// for its method in floating point, whose steps (the neighbour, the exact
// distance to it, the step back by one) are all exact there: the results
// are still the rounded values, the halfway cases away from zero, from the
// binade of 0.5 up.
TEST(fenv, round_under_directed_rounding_at_full_precision_is_exact) {
  environment_guard g;
  struct point {
    long double x, rounded;
  };
  const point points[] = {
      {0.5L, 1.0L},  {-0.5L, -1.0L}, {0.75L, 1.0L},  {-0.75L, -1.0L}, {0.5L - 0x1p-65L, 0.0L},
      {0.25L, 0.0L}, {-0.25L, 0.0L}, {1.5L, 2.0L},   {-2.5L, -3.0L},  {2.5L - 0x1p-62L, 2.0L},
  };
  // 64 bits toward zero, upward, downward.
  for (std::uint16_t cw : {0x0f7f, 0x0b7f, 0x077f}) {
    for (const point& p : points) {
      write_environment({cw, g.saved.mxcsr});
      int err;
      long double r = with_errno([&] { return kestrix_roundl(p.x); }, &err);
      write_environment(g.saved);
      SCOPED_TRACE("x87 control word " + std::to_string(cw) + ", x = " + describe(p.x));
      EXPECT_BITS(r, p.rounded);
      EXPECT_ERRNO(err, errno_unchanged);
    }
  }
}

// The caller's MXCSR decides the step from a zero: with flush to zero or
// denormals are zero it is LDBL_MIN, else the smallest subnormal. Read on
// every call, so switching back restores the subnormal step.
TEST(fenv, flush_to_zero_or_denormals_are_zero_make_the_step_from_zero_ldbl_min) {
  std::size_t nb;
  const binary* bs = binaries(&nb);
  environment_guard g;
  struct step {
    long double x, y, subnormal_step, flushed_step;
  };
  const long double tm = ld_true_min(), mn = ld_min();
  const step steps[] = {
      {0.0L, 1.0L, tm, mn},
      {-0.0L, 1.0L, tm, mn},
      {0.0L, -1.0L, -tm, -mn},
      {tm, 1.0L, 2 * tm, 2 * tm},         // a nonzero value steps to its neighbour
      {5 * tm, 0.0L, 4 * tm, 4 * tm},
      {mn, 0.0L, mn - tm, mn - tm},       // LDBL_MIN toward zero
      {-mn, 0.0L, -mn + tm, -mn + tm},
      {1.0L, 2.0L, 1 + 0x1p-63L, 1 + 0x1p-63L},  // a normal step does not depend on it
  };
  int live = 0;
  for (std::size_t i = 0; i < nb; ++i) {
    if (std::string(bs[i].name).rfind("next", 0) != 0) continue;
    ++live;
    for (std::uint32_t mode : {0u, mxcsr_ftz, mxcsr_daz, mxcsr_ftz | mxcsr_daz, 0u}) {
      write_environment({g.saved.x87, (g.saved.mxcsr & ~(mxcsr_ftz | mxcsr_daz)) | mode});
      for (const step& s : steps) {
        int err;
        long double r = with_errno([&] { return bs[i].fn(s.x, s.y); }, &err);
        std::uint32_t after = read_environment().mxcsr;
        write_environment(g.saved);
        SCOPED_TRACE(std::string(bs[i].name) + " mode " + std::to_string(mode) + " x = " + describe(s.x));
        EXPECT_BITS(r, mode ? s.flushed_step : s.subnormal_step);
        EXPECT_ERRNO(err, errno_unchanged);
        EXPECT_EQ(after & (mxcsr_ftz | mxcsr_daz), mode);
        write_environment({g.saved.x87, (g.saved.mxcsr & ~(mxcsr_ftz | mxcsr_daz)) | mode});
      }
    }
    write_environment(g.saved);
  }
  EXPECT_EQ(live, 2) << "nextafter and nexttoward";
}

}  // namespace
}  // namespace kestrix_test
