// kestrix-bench: the twenty entry points and the platform libm's functions of
// the same names, side by side in one run, on fixed inputs per range.
//
// The ranges are the accuracy tables' (tests/accuracy/ranges_*.cpp); each
// range's inputs (1024 of them) are drawn once, before timing, with the same
// sample_stream and seed as the accuracy test, and both libraries run on the
// same array, kestrix first and libm right after. Both are called through a
// laundered function pointer, so neither side is expanded inline and each
// call is a real call into its shared library.
//
// After Google Benchmark's own report, a Markdown summary: ns per call for
// both (the fastest of the repetitions) and the ratio kestrix/libm per
// function and range (--summary=FILE writes it to a file as well).
#include <benchmark/benchmark.h>
#include <math.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <kestrix/math.h>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>

#include "oracle.hpp"


namespace {

using kestrix_test::accuracy_range;
using kestrix_test::function_entry;
using kestrix_test::sample_stream;
using kestrix_test::sampling;

typedef long double (*fn1)(long double);
typedef long double (*fn2)(long double, long double);
typedef long (*fnl)(long double);
typedef long long (*fnll)(long double);

struct entry {
  const char* name;
  fn1 k1 = nullptr, m1 = nullptr;
  fn2 k2 = nullptr, m2 = nullptr;
  fnl kl = nullptr, ml = nullptr;
  fnll kll = nullptr, mll = nullptr;
  bool live() const { return k1 || k2 || kl || kll; }
  int arity() const { return (k2 || m2) ? 2 : 1; }
};

// The libm side: the platform's function of the same name.
const entry entries[] = {
    {"acosh", kestrix_acoshl, ::acoshl},
    {"asinh", kestrix_asinhl, ::asinhl},
    {"atanh", kestrix_atanhl, ::atanhl},
    {"cbrt", kestrix_cbrtl, ::cbrtl},
    {"copysign", nullptr, nullptr, kestrix_copysignl, ::copysignl},
    {"erf", kestrix_erfl, ::erfl},
    {"erfc", kestrix_erfcl, ::erfcl},
    {"expm1", kestrix_expm1l, ::expm1l},
    {"fmax", nullptr, nullptr, kestrix_fmaxl, ::fmaxl},
    {"fmin", nullptr, nullptr, kestrix_fminl, ::fminl},
    {"hypot", nullptr, nullptr, kestrix_hypotl, ::hypotl},
    {"lgamma", kestrix_lgammal, ::lgammal},
    {"llround", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kestrix_llroundl, ::llroundl},
    {"log1p", kestrix_log1pl, ::log1pl},
    {"lround", nullptr, nullptr, nullptr, nullptr, kestrix_lroundl, ::lroundl},
    {"nextafter", nullptr, nullptr, kestrix_nextafterl, ::nextafterl},
    {"nexttoward", nullptr, nullptr, kestrix_nexttowardl, ::nexttowardl},
    {"round", kestrix_roundl, ::roundl},
    {"tgamma", kestrix_tgammal, ::tgammal},
    {"trunc", kestrix_truncl, ::truncl},
};

constexpr unsigned inputs_per_range = 1024;

// A live function with no range table yet gets one plain range.
std::vector<accuracy_range> fallback_ranges(const std::string& name) {
  auto range = [](const char* label, long double lo, long double hi) {
    accuracy_range r{label, lo, hi, sampling::uniform, inputs_per_range, 0};
    r.lo2 = lo;
    r.hi2 = hi;
    return r;
  };
  if (name == "acosh") return {range("[1, 8] (no range table)", 1, 8)};
  if (name == "atanh") return {range("(-1, 1) (no range table)", -0.99L, 0.99L)};
  if (name == "lgamma" || name == "tgamma") return {range("[0.5, 30] (no range table)", 0.5L, 30)};
  return {range("[-8, 8] (no range table)", -8, 8)};
}

struct input_set {
  std::vector<long double> x, y;
};

input_set draw_inputs(const char* name, int arity, const accuracy_range& r) {
  input_set s;
  sample_stream rng(kestrix_test::range_seed(name, r.label));
  for (unsigned i = 0; i < inputs_per_range; ++i) {
    long double x, y;
    kestrix_test::draw(r, arity, rng, &x, &y);
    s.x.push_back(x);
    s.y.push_back(y);
  }
  return s;
}

template <class F> void run_unary(benchmark::State& state, F f, const input_set* in) {
  benchmark::DoNotOptimize(f);  // launder: no inline expansion of a known callee
  const long double* x = in->x.data();
  for (auto _ : state)
    for (unsigned i = 0; i < inputs_per_range; ++i) benchmark::DoNotOptimize(f(x[i]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * inputs_per_range);
}

void run_binary(benchmark::State& state, fn2 f, const input_set* in) {
  benchmark::DoNotOptimize(f);
  const long double* x = in->x.data();
  const long double* y = in->y.data();
  for (auto _ : state)
    for (unsigned i = 0; i < inputs_per_range; ++i) benchmark::DoNotOptimize(f(x[i], y[i]));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * inputs_per_range);
}

void register_side(const std::string& name, const entry& e, bool libm, const input_set* in) {
  if (e.arity() == 2) {
    fn2 f = libm ? e.m2 : e.k2;
    benchmark::RegisterBenchmark(name.c_str(), [f, in](benchmark::State& s) { run_binary(s, f, in); });
  } else if (e.k1 || e.m1) {
    fn1 f = libm ? e.m1 : e.k1;
    benchmark::RegisterBenchmark(name.c_str(), [f, in](benchmark::State& s) { run_unary(s, f, in); });
  } else if (e.kl || e.ml) {
    fnl f = libm ? e.ml : e.kl;
    benchmark::RegisterBenchmark(name.c_str(), [f, in](benchmark::State& s) { run_unary(s, f, in); });
  } else {
    fnll f = libm ? e.mll : e.kll;
    benchmark::RegisterBenchmark(name.c_str(), [f, in](benchmark::State& s) { run_unary(s, f, in); });
  }
}

// The exact operations the families use: the library's inline form (one
// out-of-line call here, as the platform's is) against the platform call, on
// the same inputs. And the platform calls the families' paths make, alone, so
// that their share of a family's time can be read off the same run.
namespace exact_ops {
__attribute__((noinline)) long double floor_(long double x) { return kestrix::math::tools::floor(x); }
__attribute__((noinline)) long double ceil_(long double x) { return kestrix::math::tools::ceil(x); }
__attribute__((noinline)) long double frexp_(long double x) {
  int e;
  long double m = kestrix::math::tools::frexp(x, &e);
  return m + static_cast<long double>(e);
}
long double platform_frexp(long double x) {
  int e;
  long double m = ::frexpl(x, &e);
  return m + static_cast<long double>(e);
}
// y carries the scaling in its integer part.
__attribute__((noinline)) long double ldexp_(long double x, long double y) {
  return kestrix::math::tools::ldexp(x, static_cast<int>(y));
}
long double platform_ldexp(long double x, long double y) { return ::ldexpl(x, static_cast<int>(y)); }
__attribute__((noinline)) long double classify_(long double x) {
  return static_cast<long double>(kestrix::math::fpclassify(x));
}
long double platform_classify(long double x) { return static_cast<long double>(::__fpclassifyl(x)); }
long double platform_pow(long double x, long double y) { return ::powl(x, y); }

struct op {
  const char* name;
  const char* inputs;
  fn1 inline1, platform1;
  fn2 inline2, platform2;
  long double lo, hi, lo2, hi2;
};
const op ops[] = {
    {"floor", "[-2^24, 2^24]", floor_, ::floorl, nullptr, nullptr, -0x1p24L, 0x1p24L, 0, 0},
    {"ceil", "[-2^24, 2^24]", ceil_, ::ceill, nullptr, nullptr, -0x1p24L, 0x1p24L, 0, 0},
    {"frexp", "[1e-300, 1e300]", frexp_, platform_frexp, nullptr, nullptr, 1e-300L, 1e300L, 0, 0},
    {"ldexp", "[1, 2] by 2^[-16000, 16000]", nullptr, nullptr, ldexp_, platform_ldexp, 1, 2, -16000, 16000},
    {"fpclassify", "[-1e300, 1e300]", classify_, platform_classify, nullptr, nullptr, -1e300L, 1e300L, 0, 0},
    // The platform's transcendental functions, alone (no inline side).
    {"expl", "[-10, 10]", nullptr, ::expl, nullptr, nullptr, -10, 10, 0, 0},
    {"logl", "[0.5, 1e10]", nullptr, ::logl, nullptr, nullptr, 0.5L, 1e10L, 0, 0},
    {"log1pl", "[-0.5, 0.5]", nullptr, ::log1pl, nullptr, nullptr, -0.5L, 0.5L, 0, 0},
    {"powl", "[1, 200] ^ [1, 200]", nullptr, nullptr, nullptr, platform_pow, 1, 200, 1, 200},
    {"sinl", "[0, 10]", nullptr, ::sinl, nullptr, nullptr, 0, 10, 0, 0},
};
}  // namespace exact_ops

struct row {
  std::string function, range;
  double kestrix_ns = -1, libm_ns = -1;
};

// Collects ns per call of every run while the console shows the usual report.
class summary_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns_per_call;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      double per_iteration = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                             benchmark::GetTimeUnitMultiplier(r.time_unit);
      double ns = per_iteration / inputs_per_range;
      auto it = ns_per_call.find(r.benchmark_name());
      // With repetitions, keep the fastest: the least disturbed by the machine.
      if (it == ns_per_call.end() || ns < it->second) ns_per_call[r.benchmark_name()] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

std::string markdown(const std::vector<row>& rows, const std::vector<std::string>& not_live,
                     const std::map<std::string, double>& ns) {
  std::string out = "| function | range | kestrix ns/call | libm ns/call | kestrix/libm |\n|---|---|---:|---:|---:|\n";
  char b[512];
  for (const row& r : rows) {
    auto k = ns.find(r.function + "/" + r.range + "/kestrix");
    auto m = ns.find(r.function + "/" + r.range + "/libm");
    if (k == ns.end() || m == ns.end()) continue;  // filtered out
    std::snprintf(b, sizeof b, "| %s | %s | %.2f | %.2f | %.2f |\n", r.function.c_str(), r.range.c_str(), k->second,
                  m->second, k->second / m->second);
    out += b;
  }
  for (const std::string& n : not_live) out += "| " + n + " | — | not live | — | — |\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string summary_file;
  bool min_time_given = false, repetitions_given = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--summary=", 10) == 0) {
      summary_file = argv[i] + 10;
      continue;
    }
    if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) min_time_given = true;
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitions_given = true;
    args.push_back(argv[i]);
  }
  // About 250 runs of a tenth of a second, three times each: the summary keeps
  // the fastest of the three, the one least disturbed by a shared machine.
  // A full run takes about two minutes.
  static char min_time[] = "--benchmark_min_time=0.1";
  static char repetitions[] = "--benchmark_repetitions=3";
  if (!min_time_given) args.insert(args.begin() + 1, min_time);
  if (!repetitions_given) args.insert(args.begin() + 1, repetitions);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;

  // Inputs live until the process ends: the registered runs point at them
  // (a deque keeps them in place as it grows).
  static std::deque<input_set> inputs;
  static std::deque<std::vector<accuracy_range>> fallbacks;
  std::vector<row> rows, exact_rows;
  std::vector<std::string> not_live;
  for (const entry& e : entries) {
    if (!e.live()) {
      not_live.push_back(e.name);
      continue;
    }
    const function_entry* table = kestrix_test::find_function(e.name);
    const std::vector<accuracy_range>* ranges;
    if (table && !table->ranges.empty()) {
      ranges = &table->ranges;
    } else {
      fallbacks.push_back(fallback_ranges(e.name));
      ranges = &fallbacks.back();
    }
    for (const accuracy_range& r : *ranges) {
      inputs.push_back(draw_inputs(e.name, e.arity(), r));
      std::string base = std::string(e.name) + "/" + r.label;
      register_side(base + "/kestrix", e, false, &inputs.back());
      register_side(base + "/libm", e, true, &inputs.back());
      rows.push_back({e.name, r.label});
    }
  }
  // Exact operations and platform calls, with uniform inputs.
  for (const exact_ops::op& o : exact_ops::ops) {
    accuracy_range r{o.inputs, o.lo, o.hi, o.lo > 0 ? sampling::log_uniform : sampling::uniform, inputs_per_range, 0};
    r.lo2 = o.lo2;
    r.hi2 = o.hi2;
    bool binary = o.platform2 != nullptr;
    inputs.push_back(draw_inputs(o.name, binary ? 2 : 1, r));
    std::string base = std::string("exact/") + o.name + "/" + o.inputs;
    const input_set* in = &inputs.back();
    if (binary) {
      if (o.inline2) benchmark::RegisterBenchmark((base + "/kestrix").c_str(), [f = o.inline2, in](benchmark::State& st) { run_binary(st, f, in); });
      benchmark::RegisterBenchmark((base + "/libm").c_str(), [f = o.platform2, in](benchmark::State& st) { run_binary(st, f, in); });
    } else {
      if (o.inline1) benchmark::RegisterBenchmark((base + "/kestrix").c_str(), [f = o.inline1, in](benchmark::State& st) { run_unary(st, f, in); });
      benchmark::RegisterBenchmark((base + "/libm").c_str(), [f = o.platform1, in](benchmark::State& st) { run_unary(st, f, in); });
    }
    exact_rows.push_back({std::string("exact/") + o.name, o.inputs});
  }
  summary_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::string table = markdown(rows, not_live, reporter.ns_per_call);
  std::string exact_table;
  for (const row& r : exact_rows) {
    auto k = reporter.ns_per_call.find(r.function + "/" + r.range + "/kestrix");
    auto m = reporter.ns_per_call.find(r.function + "/" + r.range + "/libm");
    if (m == reporter.ns_per_call.end()) continue;  // filtered out
    char b[512];
    if (k != reporter.ns_per_call.end())
      std::snprintf(b, sizeof b, "| %s | %s | %.2f | %.2f | %.2f |\n", r.function.c_str() + 6, r.range.c_str(),
                    k->second, m->second, k->second / m->second);
    else
      std::snprintf(b, sizeof b, "| %s | %s | — | %.2f | — |\n", r.function.c_str() + 6, r.range.c_str(), m->second);
    exact_table += b;
  }
  if (!exact_table.empty())
    table += "\nExact operations (inline form against the platform call) and the platform calls alone:\n\n"
             "| operation | inputs | kestrix ns/call | libm ns/call | kestrix/libm |\n|---|---|---:|---:|---:|\n" +
             exact_table;
  std::printf("\n%s", table.c_str());
  if (!summary_file.empty()) {
    FILE* f = std::fopen(summary_file.c_str(), "w");
    if (!f || std::fputs(table.c_str(), f) < 0 || std::fclose(f) != 0) {
      std::fprintf(stderr, "kestrix-bench: cannot write %s\n", summary_file.c_str());
      return 1;
    }
  }
  return 0;
}
