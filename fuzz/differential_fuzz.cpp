// Differential check against MPFR: the first byte picks a function of the
// accuracy tables, the next ten (and ten more for two arguments) give its
// arguments as raw patterns, mapped to valid finite operands. A finite result
// of a call that reports nothing must lie within the function's largest
// accuracy bound of the correctly rounded value (exact functions: 0 ulps).
#include <mpfr.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "oracle.hpp"
#include "report.hpp"

namespace {

using kestrix_harness::canonical;
using kestrix_harness::from_bytes;
using kestrix_harness::print_pattern;
using kestrix_test::function_entry;

struct target {
  const function_entry* f;
  double bound;
};

const std::vector<target>& targets() {
  static const std::vector<target> t = [] {
    std::vector<target> v;
    for (const function_entry& f : kestrix_test::all_functions()) {
      double b = 0;
      for (const kestrix_test::accuracy_range& r : f.ranges)
        if (r.bound_ulps > b) b = r.bound_ulps;
      v.push_back({&f, f.exact ? 0 : b});
    }
    return v;
  }();
  return t;
}

// Compared calls and the largest error per function, printed whenever the
// total reaches a power of two (from 2^16) when KESTRIX_FUZZ_SUMMARY is set:
// libFuzzer leaves without running exit handlers.
struct tally {
  unsigned long long compared = 0;
  double max_ulps = 0;
};
std::map<std::string, tally>& tallies() {
  static std::map<std::string, tally> t;
  return t;
}
void print_summary() {
  for (const auto& kv : tallies())
    std::fprintf(stderr, "differential: %-10s %12llu compared, max %.3f ulp\n", kv.first.c_str(), kv.second.compared,
                 kv.second.max_ulps);
}

bool finite(long double v) { return v == v && v != __builtin_infl() && v != -__builtin_infl(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<target>& ts = targets();
  if (size < 11 || ts.empty()) return 0;
  const target& t = ts[data[0] % ts.size()];
  long double x = canonical(from_bytes(data + 1));
  long double y = size >= 21 ? canonical(from_bytes(data + 11)) : 1.0L;
  if (!finite(x) || (t.f->arity == 2 && !finite(y))) return 0;

  int err;
  long double got = kestrix_harness::with_errno(
      [&] { return t.f->arity == 1 ? t.f->kestrix1(x) : t.f->kestrix2(x, y); }, &err);
  if (err != kestrix_harness::errno_sentinel || !finite(got)) return 0;

  mpfr_t exact;
  mpfr_init2(exact, kestrix_test::working_precision);
  kestrix_test::evaluate_reference(t.f->reference, x, y, exact);
  double ulps = kestrix_test::ulp_error(got, exact);
  // Below -2, log|Gamma| has zeros where the reflection keeps only an
  // absolute accuracy; there the gamma tests bound the error by 128 x 2^-64
  // instead of in ulps.
  if (!(ulps <= t.bound) && std::strcmp(t.f->name, "lgamma") == 0 && x < -2) {
    mpfr_t d;
    mpfr_init2(d, kestrix_test::working_precision);
    mpfr_set_ld(d, got, MPFR_RNDN);
    mpfr_sub(d, d, exact, MPFR_RNDN);
    if (std::fabs(mpfr_get_d(d, MPFR_RNDN)) * 0x1p64 <= 128) ulps = 0;
    mpfr_clear(d);
  }
  static const bool summary = std::getenv("KESTRIX_FUZZ_SUMMARY") != nullptr;
  static unsigned long long total = 0;
  if (summary) {
    tally& ty = tallies()[t.f->name];
    ++ty.compared;
    if (ulps > ty.max_ulps) ty.max_ulps = ulps;
    if (++total >= (1u << 16) && (total & (total - 1)) == 0) print_summary();
  }
  // Keep-going runs print each function's new worst case only.
  static std::map<std::string, double> worst;
  bool keep_going = std::getenv("KESTRIX_FUZZ_KEEP_GOING") != nullptr;
  if (!(ulps <= t.bound) && (!keep_going || ulps > worst[t.f->name])) {
    worst[t.f->name] = ulps;
    long double rounded = kestrix_test::round_to_binary80(exact);
    std::fprintf(stderr, "\nkestrix differential: %s is %g ulps from MPFR, bound %g\n", t.f->name, ulps, t.bound);
    print_pattern("x", x);
    if (t.f->arity == 2) print_pattern("y", y);
    print_pattern("result", got);
    print_pattern("correctly rounded", rounded);
    if (!keep_going) std::abort();
  }
  mpfr_clear(exact);
  return 0;
}
