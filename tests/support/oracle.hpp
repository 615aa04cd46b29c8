// MPFR as the accuracy oracle.
//
// reference values are computed with MPFR at working_precision bits and
// compared with the binary80 result in ulps of the exact value; the correctly
// rounded binary80 value is MPFR's round-to-nearest into 64 bits with
// binary80's exponent range and gradual underflow.
#ifndef KESTRIX_TESTS_SUPPORT_ORACLE_HPP
#define KESTRIX_TESTS_SUPPORT_ORACLE_HPP

#include <mpfr.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sample_stream.hpp"
#include "ulp.hpp"

namespace kestrix_test {

// A reference: rop = f(x) or f(x, y) at rop's precision (y ignored by unary ones).
typedef int (*reference_fn)(mpfr_ptr rop, mpfr_srcptr x, mpfr_srcptr y, mpfr_rnd_t rnd);

// Exact value of f at (x, y), at working precision.
void evaluate_reference(reference_fn f, long double x, long double y, mpfr_ptr out);

// The correctly rounded binary80 value of f(x, y).
long double correctly_rounded(reference_fn f, long double x, long double y = 0);

// The extended value nearest the decimal text, by MPFR's own parse.
long double parse_nearest(const char* text);


enum class sampling { uniform, log_uniform };

struct accuracy_range {
  const char* label;
  long double lo, hi;          // x
  sampling how;
  unsigned samples;            // default-suite sample count
  double bound_ulps;           // what the method reaches, at least the range's worst known
                               // case (worst_cases.csv) rounded up a little; 0 for exact functions
  long double lo2 = 0, hi2 = 0;  // y, for two-argument functions
  sampling how2 = sampling::uniform;
  // Optional generator that replaces the spacing above (wide exponent spreads).
  void (*generate)(sample_stream&, long double* x, long double* y) = nullptr;
  // The set a generator draws from, for searches that move away from the
  // drawn samples; without it a range is the box [lo, hi] (y in [lo2, hi2]),
  // and a generated range without it is only sampled.
  bool (*contains)(long double x, long double y) = nullptr;
  // Error as |computed - exact| in units of 2^-64 rather than in ulps, where
  // relative error is meaningless (log-gamma near its zeros below -2).
  bool absolute = false;
  // A zero result counts as right whatever its sign (tgamma's +0 for a
  // negative value that underflows).
  bool unsigned_zero = false;
};

struct function_entry {
  const char* name;     // the C name without prefix and suffix: "erf"
  int arity;            // 1 or 2
  long double (*kestrix1)(long double);
  long double (*libm1)(long double);
  long double (*kestrix2)(long double, long double);
  long double (*libm2)(long double, long double);
  reference_fn reference;
  bool exact;           // rounding, copysign, fmax, fmin, nextafter: bit-for-bit
  std::vector<accuracy_range> ranges;
  // Where the method changes path: comparison constants, interval edges, the
  // points where a reduction adds a step, overflow and underflow limits. The
  // worst-case hunt scans both sides of each that lies in a range. For
  // two-argument functions they are ratios y/x.
  std::vector<long double> thresholds = {};
  // An independent reference for re-checking worst cases at higher precision
  // (erf and erfc: MPFR's own functions); nullptr: reference at that precision.
  reference_fn check = nullptr;
};

// Whether (x, y) lies in a range: its contains predicate, else its box.
// Generated ranges without a predicate contain nothing beyond their samples.
bool in_range(const accuracy_range& r, int arity, long double x, long double y);

// The error of a computed value in the range's measure: ulps, or units of
// 2^-64 absolute for an absolute range.
double range_error(const accuracy_range& r, long double computed, mpfr_srcptr exact);

// One sample of a range: its generator where it has one, else its spacing on
// [lo, hi] (and on [lo2, hi2] for the second argument).
void draw(const accuracy_range& r, int arity, sample_stream& rng, long double* x, long double* y);

// Every function's ranges: the one table the accuracy tests and the
// kestrix-accuracy report both read.
const std::vector<function_entry>& all_functions();
const function_entry* find_function(const std::string& name);

struct range_stats {
  double max_ulps = 0;
  long double worst_x = 0, worst_y = 0;
  double mean_ulps = 0;
  double correctly_rounded_share = 0;
  unsigned long long special_mismatches = 0;  // NaN vs number, wrong infinity, wrong zero sign
  unsigned long long exact_mismatches = 0;    // for exact functions
  unsigned long long samples = 0;
};

// Measure one function (kestrix or libm side) over one range.
range_stats measure(const function_entry& f, const accuracy_range& r, bool libm_side, unsigned samples,
                    std::uint64_t seed);

// A default sample count times KESTRIX_ACCURACY_SCALE (the opt-in long run).
unsigned scaled_samples(unsigned n);

// The seed of a range: fixed per (function, label) so that a run is repeatable.
std::uint64_t range_seed(const char* function, const char* label, std::uint64_t base = 0x6b657374726978ULL);

// Family tables, each in its own file under tests/accuracy/.
std::vector<function_entry> rounding_functions();
std::vector<function_entry> exp_log_functions();
std::vector<function_entry> erf_functions();
std::vector<function_entry> gamma_functions();
std::vector<function_entry> elementary_functions();

}  // namespace kestrix_test

#endif
