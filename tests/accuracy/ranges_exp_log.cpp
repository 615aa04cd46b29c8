// Accuracy ranges of log1p and expm1. expm1: the rational range |x| <= 0.5
// and expl(x) - 1 beyond it on both sides, up to the largest argument whose
// result is finite (0xb.17217f7d1cf79abp+10). log1p is the platform's
// log1pl behind the library's argument checks.
#include <kestrix/math.h>
#include <math.h>

#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

int ref_log1p(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_log1p(r, x, m); }
int ref_expm1(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_expm1(r, x, m); }

constexpr long double expm1_top = 0xb.17217f7d1cf79abp+10L;

}  // namespace

std::vector<function_entry> exp_log_functions() {
  return {
      {"log1p", 1, kestrix_log1pl, ::log1pl, nullptr, nullptr, ref_log1p, false,
       {
           {"(-1, -0.5]", -1 + 0x1p-64L, -0.5L, sampling::uniform, 100000, 1.0},
           // The platform's log1pl itself: 2.23 ulp over these samples, 2.42 at
           // x = -0xc.00bd5af40edd5bfp-5 (about -0.09379), found by fuzzing.
           {"[-0.5, 0.5]", -0.5L, 0.5L, sampling::uniform, 100000, 2.6},
           {"tiny [2^-70, 2^-20]", 0x1p-70L, 0x1p-20L, sampling::log_uniform, 100000, 1.0},
           {"[0.5, 1e4900]", 0.5L, 1e4900L, sampling::log_uniform, 100000, 2.25},
       },
       // The library's own checks end at -1; the rest is the platform's.
       {-1, -0.5L, 0.5L}},
      {"expm1", 1, kestrix_expm1l, ::expm1l, nullptr, nullptr, ref_expm1, false,
       {
           {"rational [-0.5, 0.5]", -0.5L, 0.5L, sampling::uniform, 100000, 2.65},
           {"tiny [2^-70, 2^-20]", 0x1p-70L, 0x1p-20L, sampling::log_uniform, 100000, 1.6},
           {"(0.5, top]", 0.5L, expm1_top, sampling::log_uniform, 100000, 2.15},
           {"[11356, top]", 11356.0L, expm1_top, sampling::uniform, 100000, 1.0},
           {"[-11400, -0.5)", -11400.0L, -0.5L, sampling::log_uniform, 100000, 1.8},
       },
       // x itself below 2^-63, the rational form up to 0.5, expl(x) - 1
       // beyond, -1 from -11356 on and the overflow cut-off at the top.
       {0x1p-63L, -0x1p-63L, 0.5L, -0.5L, 11356.0L, -11356.0L, expm1_top}},
  };
}

}  // namespace kestrix_test
