// Accuracy ranges of the gamma family: tgamma by path (integers on the table
// and on the Lanczos side, the Lanczos ranges up to overflow, the recurrence
// and reflection below zero, tiny arguments) and lgamma by region (reflection,
// tiny, small with its zeros at 1 and 2, log of Gamma from 15, Lanczos from
// 100). Each bound is the largest error seen over eight times the default
// samples, rounded up. Near the zeros of lgamma below -2 the error is
// absolute and is measured in gamma_tables_test.cpp, not here.
#include <kestrix/math.h>
#include <math.h>

#include "../support/oracle.hpp"

namespace kestrix_test {
namespace {

int ref_tgamma(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) { return mpfr_gamma(r, x, m); }
int ref_lgamma(mpfr_ptr r, mpfr_srcptr x, mpfr_srcptr, mpfr_rnd_t m) {
  int sign;
  return mpfr_lgamma(r, &sign, x, m);
}

// 2^-31.5, the edge of the tiny-argument expansions.
constexpr long double root_eps = 0xb.504f333f9de6484p-35L;

// x = c + d or c - d with d exponent-uniform in [2^-62, 2^-3]: the approach
// to a zero of lgamma from both sides.
long double near(sample_stream& s, long double c) {
  long double d = s.log_uniform(0x1p-62L, 0x1p-3L);
  return (s.next() & 1) ? c + d : c - d;
}

std::vector<accuracy_range> tgamma_ranges() {
  std::vector<accuracy_range> v = {
      {"integers 1 to 26 (exact)", 1, 26, sampling::uniform, 200, 0},
      {"integers 27 to 169 (table)", 27, 169, sampling::uniform, 1000, 0.5},
      {"integers 170 to 1754 (Lanczos)", 170, 1754, sampling::uniform, 1000, 4.5},
      {"(0, 1)", 0, 1, sampling::uniform, 20000, 12.5},
      {"(1, 20)", 1, 20, sampling::uniform, 20000, 24},
      {"(20, 170)", 20, 170, sampling::uniform, 10000, 18},
      {"(170, 1755.54) to overflow", 170, 1755.54L, sampling::uniform, 4000, 16},
      {"recurrence (-20, 0)", -20, 0, sampling::uniform, 20000, 9.5},
      {"reflection (-1754.5, -20)", -1754.5L, -20, sampling::uniform, 4000, 16.5},
      {"tiny (2^-16383, root_eps)", 0x1p-16383L, root_eps, sampling::log_uniform, 10000, 1.5},
      {"tiny (-root_eps, -2^-16383)", -root_eps, -0x1p-16383L, sampling::log_uniform, 10000, 10},
  };
  v[0].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(1 + s.next() % 26);
  };
  v[1].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(27 + s.next() % 143);
  };
  v[2].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(170 + s.next() % 1585);
  };
  return v;
}

std::vector<accuracy_range> lgamma_ranges() {
  std::vector<accuracy_range> v = {
      {"reflection (-2, -root_eps)", -2, -root_eps, sampling::uniform, 20000, 3.6},
      {"reflection (-1e6, -20)", -1e6L, -20, sampling::log_uniform, 10000, 3.4},
      {"tiny (-root_eps, 0)", -root_eps, -0x1p-16445L, sampling::log_uniform, 10000, 1},
      {"tiny (0, root_eps)", 0x1p-16445L, root_eps, sampling::log_uniform, 10000, 1},
      {"small (root_eps, 1)", root_eps, 1, sampling::log_uniform, 20000, 2.7},
      {"small (1, 15)", 1, 15, sampling::uniform, 20000, 3.5},
      {"near the zero at 1", 0.875L, 1.125L, sampling::uniform, 10000, 3.2},
      {"near the zero at 2", 1.875L, 2.125L, sampling::uniform, 10000, 2.7},
      {"log of Gamma (15, 100)", 15, 100, sampling::uniform, 10000, 1.3},
      {"Lanczos (100, 1e4928)", 100, 1e4928L, sampling::log_uniform, 10000, 2.3},
  };
  v[6].generate = [](sample_stream& s, long double* x, long double*) { *x = near(s, 1); };
  v[7].generate = [](sample_stream& s, long double* x, long double*) { *x = near(s, 2); };
  return v;
}

}  // namespace

std::vector<function_entry> gamma_functions() {
  return {
      {"tgamma", 1, kestrix_tgammal, ::tgammal, nullptr, nullptr, ref_tgamma, false, tgamma_ranges()},
      {"lgamma", 1, kestrix_lgammal, ::lgammal, nullptr, nullptr, ref_lgamma, false, lgamma_ranges()},
  };
}

}  // namespace kestrix_test
