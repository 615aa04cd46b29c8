// Accuracy ranges of the gamma family: tgamma by path (integers on the table
// and on the Lanczos side, the Lanczos ranges up to overflow, the recurrence
// and reflection below zero, tiny arguments) and lgamma by region (reflection,
// tiny, small with its zeros at 1 and 2, log of Gamma from 15, Lanczos from
// 100). Each bound is the largest error seen over eight times the default
// samples or at the range's worst known case (worst_cases.csv), rounded up. Near the zeros of lgamma below -2 the error is
// absolute: that range measures it in units of 2^-64 (gamma_tables_test.cpp
// clusters points at each zero).
#include <kestrix/math.h>
#include <math.h>

#include <iterator>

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
      {"(0, 1)", 0, 1, sampling::uniform, 20000, 13.5},
      {"(1, 20)", 1, 20, sampling::uniform, 20000, 25.3},
      {"(20, 170)", 20, 170, sampling::uniform, 10000, 21},
      {"(170, 1755.54) to overflow", 170, 1755.54L, sampling::uniform, 4000, 17.6},
      {"recurrence (-20, 0)", -20, 0, sampling::uniform, 20000, 16.55},
      {"reflection (-1754.5, -20)", -1754.5L, -20, sampling::uniform, 4000, 21.55},
      {"reflection where the product overflows (-1766, -1754.55)", -1766, -0xd.b51999c5a713abbp+7L, sampling::uniform,
       4000, 8.45},
      {"tiny (2^-16383, root_eps)", 0x1p-16383L, root_eps, sampling::log_uniform, 10000, 1.5},
      {"tiny (-root_eps, -2^-16383)", -root_eps, -0x1p-16383L, sampling::log_uniform, 10000, 12.4},
  };
  v[0].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(1 + s.next() % 26);
  };
  v[0].contains = [](long double x, long double) { return x >= 1 && x <= 26 && floorl(x) == x; };
  v[1].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(27 + s.next() % 143);
  };
  v[1].contains = [](long double x, long double) { return x >= 27 && x <= 169 && floorl(x) == x; };
  v[2].generate = [](sample_stream& s, long double* x, long double*) {
    *x = static_cast<long double>(170 + s.next() % 1585);
  };
  v[2].contains = [](long double x, long double) { return x >= 170 && x <= 1754 && floorl(x) == x; };
  v[9].unsigned_zero = true;  // below about -1761 many results round to zero, +0 for a negative Gamma
  return v;
}

// tgamma's path changes: the integers up to 169 read the table (each integer
// is a path change on the real line), the recurrence adds a step at every
// negative integer above -20 and reflection starts at -20 (a selection of the
// poles below it); below
// root_epsilon 1/z - euler, below 1/LDBL_MAX an overflow; the power splits
// from z log(z + g - 0.5) > 11356 (z = 1544.96706117857484997) and the
// result overflows above 1755.548342904462917. Below -1754.55 the
// reflection's product overflows (from -1754.550001312871; beside the pole
// -1755 it stays finite up to -1755.0101); Gamma(-z) is not formed below
// -1755.548342904462917, and each pole down to -1766 adds one factor.
std::vector<long double> tgamma_thresholds() {
  std::vector<long double> v = {root_eps,   -root_eps, 0x1p-16384L, -0x1p-16384L, 0xc.11ef22a48e6b9eep+7L,
                                1755.548342904462917L, 1754.5L,     -1754.5L,     -0xd.b51999c5a713abbp+7L,
                                -0xd.b6052d401fa9d46p+7L, -0xd.b718c066b352e21p+7L};
  for (int n = -40; n <= 171; ++n)
    if (n != 0) v.push_back(n);
  for (long double n : {-100.0L, -1000.0L, -1754.0L}) v.push_back(n);
  for (int n = -1766; n <= -1755; ++n) v.push_back(n);
  return v;
}

// The zeros of log|Gamma| on (-20, -2), two in each unit interval, found by
// bisection on MPFR's lgamma (the last representable value before the sign
// change); below -19.5 they are closer to the integers than the spacing.
const long double negative_zeros[] = {
    -0xa.fda0850dec8065fp-2L,     -0x9.d3fe4b007c360abp-2L,    -0xf.d238aa3e17f285dp-2L,
    -0xc.9306de4f2cd7befp-2L,     -0x9.fbabbd37757e6a3p-1L,    -0x8.14273c2ccac0619p-1L,
    -0xb.ff497ac8fa06afcp-1L,     -0xa.04352bf85b6c866p-1L,    -0xd.ffe5fbb5c377fe8p-1L,
    -0xc.00b592c4be4676dp-1L,     -0xf.fffcbfc0ace787ap-1L,    -0xe.0019fef6ff0f5bfp-1L,
    -0x8.ffffd1c425e81p+0L,       -0x8.0001a01459fc9f7p+0L,    -0x9.fffffb606bdfdcep+0L,
    -0x9.00002e3bb47d86ep+0L,     -0xa.ffffff9466e9f1cp+0L,    -0xa.0000049f93bb993p+0L,
    -0xb.fffffff70893874p+0L,     -0xb.0000006b9915316p+0L,    -0xc.ffffffff4f6dcf7p+0L,
    -0xc.00000008f76c774p+0L,     -0xd.fffffffff36345bp+0L,    -0xd.00000000b09230ap+0L,
    -0xe.ffffffffff28c07p+0L,     -0xe.000000000c9cba6p+0L,    -0xf.fffffffffff28c1p+0L,
    -0xf.0000000000d73fap+0L,     -0x8.7fffffffffff9acp+1L,    -0x8.000000000006bap+1L,
    -0x8.fffffffffffffa6p+1L,     -0x8.800000000000655p+1L,    -0x9.7fffffffffffffcp+1L,
    -0x9.00000000000005bp+1L,     -0x9.800000000000005p+1L,
};

// lgamma's path changes: reflection up to -root_epsilon (poles at the
// negative integers), the expansion below root_epsilon (-log|z| below
// 1/LDBL_MAX), the small-argument routine below 15 with its zeros at 1 and 2,
// the shift at 1, sets B and C meeting at 1.5 and one reduction step more at
// each integer from 3; log of Gamma below 100, the scaled Lanczos sum beyond,
// overflow near 1.05e4928; the zeros below -2, and a selection of the poles
// below -20.
std::vector<long double> lgamma_thresholds() {
  std::vector<long double> v = {root_eps, -root_eps, 0x1p-16384L, -0x1p-16384L, 0.5L, 1.5L, 100, 1e4928L};
  for (int n = -40; n <= 15; ++n)
    if (n != 0) v.push_back(n);
  for (long double n : {-100.0L, -101.0L, -1000.0L, -1001.0L, -10000.0L, -100000.0L, -999999.0L}) v.push_back(n);
  v.insert(v.end(), std::begin(negative_zeros), std::end(negative_zeros));
  return v;
}

std::vector<accuracy_range> lgamma_ranges() {
  std::vector<accuracy_range> v = {
      {"reflection (-2, -root_eps)", -2, -root_eps, sampling::uniform, 20000, 3.9},
      {"reflection (-1e6, -20)", -1e6L, -20, sampling::log_uniform, 10000, 28.2},
      {"tiny (-root_eps, 0)", -root_eps, -0x1p-16445L, sampling::log_uniform, 10000, 1},
      {"tiny (0, root_eps)", 0x1p-16445L, root_eps, sampling::log_uniform, 10000, 1},
      {"small (root_eps, 1)", root_eps, 1, sampling::log_uniform, 20000, 3},
      {"small (1, 15)", 1, 15, sampling::uniform, 20000, 4},
      {"near the zero at 1", 0.875L, 1.125L, sampling::uniform, 10000, 3.2},
      {"near the zero at 2", 1.875L, 2.125L, sampling::uniform, 10000, 2.7},
      {"log of Gamma (15, 100)", 15, 100, sampling::uniform, 10000, 1.35},
      {"Lanczos (100, 1e4928)", 100, 1e4928L, sampling::log_uniform, 10000, 2.7},
      // Near its zeros the reflection keeps an absolute accuracy only (a few
      // ulp of log Gamma(-z), up to 2^-59 at 42 = log 19!).
      {"near the zeros on (-20, -2), absolute x 2^-64", -20, -2, sampling::uniform, 20000, 131.1},
  };
  v[6].generate = [](sample_stream& s, long double* x, long double*) { *x = near(s, 1); };
  v[6].contains = [](long double x, long double) { return fabsl(x - 1) >= 0x1p-62L && fabsl(x - 1) <= 0x1p-3L; };
  v[7].generate = [](sample_stream& s, long double* x, long double*) { *x = near(s, 2); };
  v[7].contains = [](long double x, long double) { return fabsl(x - 2) >= 0x1p-62L && fabsl(x - 2) <= 0x1p-3L; };
  // The poles at the negative integers are domain errors, not results.
  v[0].contains = [](long double x, long double) { return x > -2 && x < -root_eps && floorl(x) != x; };
  v[1].contains = [](long double x, long double) { return x > -1e6L && x < -20 && floorl(x) != x; };
  v[10].contains = [](long double x, long double) { return x > -20 && x < -2 && floorl(x) != x; };
  v[10].absolute = true;
  return v;
}

}  // namespace

std::vector<function_entry> gamma_functions() {
  return {
      {"tgamma", 1, kestrix_tgammal, ::tgammal, nullptr, nullptr, ref_tgamma, false, tgamma_ranges(),
       tgamma_thresholds()},
      {"lgamma", 1, kestrix_lgammal, ::lgammal, nullptr, nullptr, ref_lgamma, false, lgamma_ranges(),
       lgamma_thresholds()},
  };
}

}  // namespace kestrix_test
