// Rounding, sign and selection: exact functions, compared bit for bit with an
// exact MPFR reference over ranges away from the (-0.5, 0.5) band, where the
// library's round returns +0 by design.
#include <kestrix/math.h>
#include <math.h>

#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

// The mode argument goes unused here and in ref_round because the operation fixes the direction
// itself: mpfr_round takes halves away from zero, as C's round does, so 2.5 gives 3 and -2.5 gives
// -3.
int ref_trunc(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t) { return mpfr_trunc(r, x); }
int ref_round(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t) { return mpfr_round(r, x); }
int ref_copysign(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_copysign(r, x, y, m); }
int ref_max(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_max(r, x, y, m); }
int ref_min(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t m) { return mpfr_min(r, x, y, m); }

// These four wrappers turn the integer result back into long double, so lround and llround fit the
// same one-argument slot as round and can share ref_round.
long double k_lround(long double x) { return static_cast<long double>(kestrix_lroundl(x)); }
long double m_lround(long double x) { return static_cast<long double>(::lroundl(x)); }
long double k_llround(long double x) { return static_cast<long double>(kestrix_llroundl(x)); }
long double m_llround(long double x) { return static_cast<long double>(::llroundl(x)); }

// Pass wide as false when the result must fit an integer type: the ranges then stop at magnitude
// 2^62, inside a 64-bit signed integer.
std::vector<accuracy_range> integral_ranges(bool wide) {
  std::vector<accuracy_range> v = {
      {"halves [-4, 4] by 1/4", -4, 4, sampling::uniform, 20000, 0},
      {"[0.5, 2^24]", 0.5L, 0x1p24L, sampling::log_uniform, 20000, 0},
      {"[-2^24, -0.5]", -0x1p24L, -0.5L, sampling::log_uniform, 20000, 0},
      {"[2^24, 2^62]", 0x1p24L, 0x1p62L, sampling::log_uniform, 20000, 0},
      {"[-2^62, -2^24]", -0x1p62L, -0x1p24L, sampling::log_uniform, 20000, 0},
  };
  // Quarter-steps hit the halfway cases: x = k/4.
  v[0].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(static_cast<int>(s.next() % 33) - 16) / 4;
    // k runs from -16 to 16, so x spans -4 to 4; k = -1, 0 and 1 would land inside the excluded
    // band and become 0.5 instead.
    if (*x > -0.5L && *x < 0.5L) *x = 0.5L;
  };
  // Accepts just what the generator can produce: 1.25 passes since 4x = 5 is whole, 1.3 fails.
  v[0].contains = [](long double x, long double) {
    return fabsl(x) >= 0.5L && fabsl(x) <= 4 && floorl(4 * x) == 4 * x;
  };
  if (wide) v.push_back({"[2^62, 1e4000]", 0x1p62L, 1e4000L, sampling::log_uniform, 20000, 0});
  return v;
}

}  // namespace

// Halves and integers, where rounding changes its result, and the binades
// where the significand runs out of fraction bits.
std::vector<long double> integral_thresholds() {
  std::vector<long double> v;
  // With a 64-bit significand the spacing is 1/2 from 2^62 and 1 from 2^63, where no fraction is
  // left to round.
  for (long double t : {0.5L, 1.0L, 1.5L, 2.5L, 0x1p23L + 0.5L, 0x1p24L, 0x1p52L, 0x1p53L, 0x1p62L, 0x1p63L, 0x1p64L}) {
    v.push_back(t);
    v.push_back(-t);
  }
  return v;
}

std::vector<function_entry> rounding_functions() {
  // The 0, 0 bounds describe no interval; the generator below fills both arguments.
  std::vector<accuracy_range> signed_any = {
      {"finite x, finite y", 0, 0, sampling::uniform, 20000, 0},
  };
  signed_any[0].generate = [](sample_stream& s, long double* x, long double* y) {
    *x = s.any_finite();
    *y = s.any_finite();
  };
  // One-argument functions fill the first library and platform pair and leave the second null;
  // two-argument functions do the reverse.
  return {
      {"trunc", 1, kestrix_truncl, ::truncl, nullptr, nullptr, ref_trunc, true, integral_ranges(true), integral_thresholds()},
      {"round", 1, kestrix_roundl, ::roundl, nullptr, nullptr, ref_round, true, integral_ranges(true), integral_thresholds()},
      {"lround", 1, k_lround, m_lround, nullptr, nullptr, ref_round, true, integral_ranges(false), integral_thresholds()},
      {"llround", 1, k_llround, m_llround, nullptr, nullptr, ref_round, true, integral_ranges(false), integral_thresholds()},
      {"copysign", 2, nullptr, nullptr, kestrix_copysignl, ::copysignl, ref_copysign, true, signed_any},
      {"fmax", 2, nullptr, nullptr, kestrix_fmaxl, ::fmaxl, ref_max, true, signed_any},
      {"fmin", 2, nullptr, nullptr, kestrix_fminl, ::fminl, ref_min, true, signed_any},
  };
}

}  // namespace kestrix_test
