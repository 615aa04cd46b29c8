/*
 * Scores a function against MPFR: a seeded stream supplies arguments, the reference is evaluated
 * at 256 bits, and the result is compared both with that value and with its rounding to binary80.
 * measure runs this loop, with draw picking each point and range_error choosing between the ulp
 * and the absolute scale. The function tables come from the family functions, joined once by
 * all_functions and searched by find_function. range_seed and scaled_samples produce a seed and a
 * sample count of the kind measure takes.
 */
#include "oracle.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kestrix_test {
namespace {

// Owns one MPFR number. Copying is deleted because two copies would share the same limbs and clear
// them twice.
struct mpfr_value {
  mpfr_t v;
  explicit mpfr_value(mpfr_prec_t p = working_precision) { mpfr_init2(v, p); }
  ~mpfr_value() { mpfr_clear(v); }
  mpfr_value(const mpfr_value&) = delete;
  mpfr_value& operator=(const mpfr_value&) = delete;
};

}  // namespace

void evaluate_reference(reference_fn f, long double x, long double y, mpfr_ptr out) {
  // 64 bits hold any long double significand, so the arguments enter MPFR unrounded; the precision
  // of out alone sets that of the result.
  mpfr_value mx(64), my(64);
  mpfr_set_ld(mx.v, x, MPFR_RNDN);
  mpfr_set_ld(my.v, y, MPFR_RNDN);
  f(out, mx.v, my.v, MPFR_RNDN);
}

long double correctly_rounded(reference_fn f, long double x, long double y) {
  mpfr_value e;
  evaluate_reference(f, x, y, e.v);
  return round_to_binary80(e.v);
}

static double absolute_error(long double computed, mpfr_srcptr exact) {
  if (std::isnan(computed) || std::isinf(computed) || !mpfr_number_p(exact))
    return (std::isnan(computed) && mpfr_nan_p(exact)) ? 0.0 : std::numeric_limits<double>::infinity();
  mpfr_value diff;
  mpfr_set_ld(diff.v, computed, MPFR_RNDN);
  mpfr_sub(diff.v, diff.v, exact, MPFR_RNDN);
  mpfr_abs(diff.v, diff.v, MPFR_RNDN);
  // Scales to units of 2^-64: a difference of 2^-66 becomes 0.25. The conversion to double then
  // rounds up so that it cannot shrink the error.
  mpfr_mul_2ui(diff.v, diff.v, 64, MPFR_RNDN);
  return mpfr_get_d(diff.v, MPFR_RNDU);
}

double range_error(const accuracy_range& r, long double computed, mpfr_srcptr exact) {
  return r.absolute ? absolute_error(computed, exact) : ulp_error(computed, exact);
}

bool in_range(const accuracy_range& r, int arity, long double x, long double y) {
  if (r.contains) return r.contains(x, y);
  if (r.generate) return false;
  // A label that ends in an interval says which ends are open: "[4.5, 6.4f)"
  // leaves 6.4f, the start of the next path, to that path.
  bool open_lo = false, open_hi = false;
  // Any label ending in ')' or ']' is read as an interval, and the nearest opening bracket before
  // it decides the lower end. "[4.5, 6.4f)" keeps 4.5 and drops 6.4f; a label without a closing
  // bracket leaves both ends closed.
  std::size_t n = std::strlen(r.label);
  if (n && (r.label[n - 1] == ')' || r.label[n - 1] == ']')) {
    open_hi = r.label[n - 1] == ')';
    for (std::size_t i = n - 1; i-- > 0;)
      if (r.label[i] == '(' || r.label[i] == '[') {
        open_lo = r.label[i] == '(';
        break;
      }
  }
  // Written as negated comparisons so that a NaN x, which fails each of them, is rejected.
  if (!(open_lo ? x > r.lo : x >= r.lo) || !(open_hi ? x < r.hi : x <= r.hi)) return false;
  return arity == 1 || (y >= r.lo2 && y <= r.hi2);
}

long double parse_nearest(const char* text) {
  mpfr_value v;
  mpfr_set_str(v.v, text, 10, MPFR_RNDN);
  return round_to_binary80(v.v);
}

// x is drawn before y from the same stream, so swapping the two changes the samples a seed gives.
// y is set to 0 first so that unary functions get a defined value.
void draw(const accuracy_range& r, int arity, sample_stream& rng, long double* x, long double* y) {
  *y = 0;
  if (r.generate) {
    r.generate(rng, x, y);
    return;
  }
  *x = (r.how == sampling::uniform) ? rng.uniform(r.lo, r.hi) : rng.log_uniform(r.lo, r.hi);
  if (arity == 2) *y = (r.how2 == sampling::uniform) ? rng.uniform(r.lo2, r.hi2) : rng.log_uniform(r.lo2, r.hi2);
}

unsigned scaled_samples(unsigned n) {
  const char* s = std::getenv("KESTRIX_ACCURACY_SCALE");
  // Unset means 1. Text that atof reads as 0, or a negative scale, leaves n as it is; a scale of
  // 0.5 turns 1001 into 500, the fraction being cut off.
  double k = s ? std::atof(s) : 1.0;
  return k > 0 ? static_cast<unsigned>(n * k) : n;
}

std::uint64_t range_seed(const char* function, const char* label, std::uint64_t base) {
  // FNV-1a over "function/label", started from a basis mixed with base. The '/' keeps "ab" + "c"
  // apart from "a" + "bc", and renaming a label changes its samples.
  std::uint64_t h = base ^ 0xcbf29ce484222325ULL;
  for (const char* p = function; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3ULL;
  h = (h ^ '/') * 0x100000001b3ULL;
  for (const char* p = label; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3ULL;
  return h;
}

namespace {

// Looks only at NaNs, infinities and zero signs; two differing finite nonzero values pass here and
// are left to the error figure.
bool special_mismatch(long double computed, long double rounded, bool unsigned_zero) {
  bool cn = std::isnan(computed), rn = std::isnan(rounded);
  if (cn != rn) return true;
  if (cn) return false;
  if (std::isinf(computed) != std::isinf(rounded)) return true;
  if (std::isinf(computed) && computed != rounded) return true;
  if (computed == 0 && rounded == 0 && !unsigned_zero && std::signbit(computed) != std::signbit(rounded)) return true;
  return false;
}

}  // namespace

range_stats measure(const function_entry& f, const accuracy_range& r, bool libm_side, unsigned samples,
                    std::uint64_t seed) {
  range_stats s;
  // Drawing does not depend on libm_side, so both sides measured with one seed see the same
  // arguments.
  sample_stream rng(seed);
  mpfr_value exact;
  double total = 0;
  unsigned long long correct = 0;
  for (unsigned i = 0; i < samples; ++i) {
    long double x, y;
    draw(r, f.arity, rng, &x, &y);
    long double got;
    if (f.arity == 1) got = libm_side ? f.libm1(x) : f.kestrix1(x);
    else got = libm_side ? f.libm2(x, y) : f.kestrix2(x, y);
    evaluate_reference(f.reference, x, y, exact.v);
    long double rounded = round_to_binary80(exact.v);
    ++s.samples;
    if (special_mismatch(got, rounded, r.unsigned_zero)) ++s.special_mismatches;
    // Compares the ten value bytes, leaving out the padding. NaNs match whatever their sign or
    // payload.
    bool exact_match = std::memcmp(&got, &rounded, 10) == 0 || (std::isnan(got) && std::isnan(rounded));
    if (exact_match) ++correct;
    else ++s.exact_mismatches;
    if (f.exact) {
      // For exact functions the first mismatch is kept as the worst point, and the ulp figures
      // stay 0.
      if (!exact_match && s.exact_mismatches == 1) { s.worst_x = x; s.worst_y = y; }
      continue;
    }
    double e = range_error(r, got, exact.v);
    total += e;
    // The first sample is stored even when its error is 0, so the worst point is one that was
    // really drawn. Later samples replace it only with a strictly larger error.
    if (e > s.max_ulps || (s.max_ulps == 0 && i == 0)) {
      if (e > s.max_ulps) s.max_ulps = e;
      s.worst_x = x;
      s.worst_y = y;
    }
  }
  s.mean_ulps = s.samples ? total / static_cast<double>(s.samples) : 0;
  s.correctly_rounded_share = s.samples ? static_cast<double>(correct) / static_cast<double>(s.samples) : 0;
  return s;
}

const std::vector<function_entry>& all_functions() {
  // Built on the first call and constant afterwards, so the pointers find_function returns stay
  // valid.
  static const std::vector<function_entry> all = [] {
    std::vector<function_entry> v;
    for (auto* family : {rounding_functions, exp_log_functions, erf_functions, gamma_functions,
                         elementary_functions}) {
      std::vector<function_entry> part = family();
      v.insert(v.end(), part.begin(), part.end());
    }
    return v;
  }();
  return all;
}

const function_entry* find_function(const std::string& name) {
  for (const function_entry& f : all_functions())
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace kestrix_test
