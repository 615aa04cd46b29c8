// kestrix-bench: the twenty entry points against the platform libm's
// functions of the same names and against the floor of their platform calls,
// on fixed inputs per range, in interleaved rounds.
//
// The ranges are the accuracy tables' (tests/accuracy/ranges_*.cpp) and the
// benchmark's mixes of them (bench_ranges.hpp); each range's inputs (1024 of
// them) are drawn once, before timing, with the same sample_stream and seed
// as the accuracy test. For every range the sides are
//   kestrix   the library's entry point over the inputs;
//   libm      the platform's function of the same name over the same inputs;
//   floor     the platform calls (expl, logl, log1pl, powl, sinl) that the
//             library's method made for those inputs, recorded by
//             kestrix-platform-calls --record and replayed here alone, in
//             their order, each argument read from memory (--floor=FILE);
//   before    the entry point of another build of the library, loaded into
//             its own link-map namespace (--baseline=LIBRARY).
// Every call goes through a laundered pointer into its shared library, and
// its result is dropped in a register (no store per call). Each round times
// every side of a range once (a few passes over the inputs, about a quarter
// of a millisecond), the sides in a new order each round; the summary gives
// per range the median over the rounds of each side's ns per call and of the
// ratios taken within each round, so a burst of the machine's other work
// moves a round's sides together and falls out of the ratios.
//
// Options: --rounds=N (default 31), --filter=REGEX on "function/range" (also
// spelt --benchmark_filter=), --floor=FILE, --baseline=LIBRARY,
// --summary=FILE (the Markdown table, also printed).
#include <dlfcn.h>
#include <math.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <kestrix/math.h>
#include <kestrix/math/special_functions/fpclassify.hpp>
#include <kestrix/math/tools/exact.hpp>

#include "bench_ranges.hpp"
#include "oracle.hpp"

namespace {

using kestrix_test::accuracy_range;
using kestrix_test::sampling;

typedef long double (*fn1)(long double);
typedef long double (*fn2)(long double, long double);
typedef long (*fnl)(long double);
typedef long long (*fnll)(long double);

// A function of either library, whatever its signature.
struct callable {
  fn1 f1 = nullptr;
  fn2 f2 = nullptr;
  fnl fl = nullptr;
  fnll fll = nullptr;
  bool live() const { return f1 || f2 || fl || fll; }
};

struct entry {
  const char* name;
  callable kestrix, libm;
  int arity() const { return kestrix.f2 || libm.f2 ? 2 : 1; }
};

callable c1(fn1 f) { callable c; c.f1 = f; return c; }
callable c2(fn2 f) { callable c; c.f2 = f; return c; }
callable cl(fnl f) { callable c; c.fl = f; return c; }
callable cll(fnll f) { callable c; c.fll = f; return c; }

const entry entries[] = {
    {"acosh", c1(kestrix_acoshl), c1(::acoshl)},
    {"asinh", c1(kestrix_asinhl), c1(::asinhl)},
    {"atanh", c1(kestrix_atanhl), c1(::atanhl)},
    {"cbrt", c1(kestrix_cbrtl), c1(::cbrtl)},
    {"copysign", c2(kestrix_copysignl), c2(::copysignl)},
    {"erf", c1(kestrix_erfl), c1(::erfl)},
    {"erfc", c1(kestrix_erfcl), c1(::erfcl)},
    {"expm1", c1(kestrix_expm1l), c1(::expm1l)},
    {"fmax", c2(kestrix_fmaxl), c2(::fmaxl)},
    {"fmin", c2(kestrix_fminl), c2(::fminl)},
    {"hypot", c2(kestrix_hypotl), c2(::hypotl)},
    {"lgamma", c1(kestrix_lgammal), c1(::lgammal)},
    {"llround", cll(kestrix_llroundl), cll(::llroundl)},
    {"log1p", c1(kestrix_log1pl), c1(::log1pl)},
    {"lround", cl(kestrix_lroundl), cl(::lroundl)},
    {"nextafter", c2(kestrix_nextafterl), c2(::nextafterl)},
    {"nexttoward", c2(kestrix_nexttowardl), c2(::nexttowardl)},
    {"round", c1(kestrix_roundl), c1(::roundl)},
    {"tgamma", c1(kestrix_tgammal), c1(::tgammal)},
    {"trunc", c1(kestrix_truncl), c1(::truncl)},
};

using kestrix_bench::input_set;
using kestrix_bench::inputs_per_range;

template <class P> P launder(P p) {
  __asm__ volatile("" : "+r"(p));
  return p;
}

// One pass of a function over the inputs; the last result leaves the loop
// so that no call can be dropped, the others are popped in the register.
__attribute__((noinline)) void pass(const callable& c, const input_set& in) {
  const long double* x = in.x.data();
  const long double* y = in.y.data();
  if (c.f1) {
    fn1 f = launder(c.f1);
    long double r = 0;
    for (unsigned i = 0; i < inputs_per_range; ++i) r = f(x[i]);
    __asm__ volatile("" : : "f"(r));
  } else if (c.f2) {
    fn2 f = launder(c.f2);
    long double r = 0;
    for (unsigned i = 0; i < inputs_per_range; ++i) r = f(x[i], y[i]);
    __asm__ volatile("" : : "f"(r));
  } else if (c.fl) {
    fnl f = launder(c.fl);
    long r = 0;
    for (unsigned i = 0; i < inputs_per_range; ++i) r = f(x[i]);
    __asm__ volatile("" : : "r"(r));
  } else {
    fnll f = launder(c.fll);
    long long r = 0;
    for (unsigned i = 0; i < inputs_per_range; ++i) r = f(x[i]);
    __asm__ volatile("" : : "r"(r));
  }
}

// The floor: a recorded platform call, its arguments in memory.
struct platform_call {
  fn1 f1;
  fn2 f2;
  long double x, y;
};

__attribute__((noinline)) void replay(const std::vector<platform_call>& calls) {
  long double r = 0;
  for (const platform_call& c : calls) {
    // The barriers keep the compiler from loading c.x into the x87 unit
    // before the branch, which would pass it by fstpt.
    if (c.f2) {
      __asm__ volatile("" : : : "memory");
      r = launder(c.f2)(c.x, c.y);
    } else {
      __asm__ volatile("" : : : "memory");
      r = launder(c.f1)(c.x);
    }
  }
  __asm__ volatile("" : : "f"(r));
}

long double parse_bits(const std::string& hex) {
  unsigned char b[16] = {};
  for (int i = 0; i < 10; ++i) b[9 - i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  long double v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

// kestrix-platform-calls --record: "range\tfunction\tlabel\tcount", then one
// line per call, "name xbits ybits".
std::map<std::string, std::vector<platform_call>> read_floor(const std::string& path) {
  std::map<std::string, std::vector<platform_call>> out;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "kestrix-bench: cannot read %s\n", path.c_str());
    std::exit(1);
  }
  const std::map<std::string, platform_call> fns = {
      {"expl", {::expl, nullptr, 0, 0}},   {"logl", {::logl, nullptr, 0, 0}},
      {"log1pl", {::log1pl, nullptr, 0, 0}}, {"sinl", {::sinl, nullptr, 0, 0}},
      {"powl", {nullptr, ::powl, 0, 0}}};
  std::string line;
  std::vector<platform_call>* current = nullptr;
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "range\t") == 0) {
      std::istringstream s(line.substr(6));
      std::string function, label;
      std::getline(s, function, '\t');
      std::getline(s, label, '\t');
      current = &out[function + "/" + label];
      continue;
    }
    std::istringstream s(line);
    std::string name, x, y;
    s >> name >> x >> y;
    auto f = fns.find(name);
    if (!current || f == fns.end() || x.size() != 20 || y.size() != 20) {
      std::fprintf(stderr, "kestrix-bench: bad line in %s: %s\n", path.c_str(), line.c_str());
      std::exit(1);
    }
    platform_call c = f->second;
    c.x = parse_bits(x);
    c.y = parse_bits(y);
    current->push_back(c);
  }
  return out;
}

// The entry points of another build, in a namespace of their own so that
// they do not bind to this program's library.
std::map<std::string, callable> load_baseline(const std::string& path) {
  void* h = dlmopen(LM_ID_NEWLM, path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    std::fprintf(stderr, "kestrix-bench: cannot load %s: %s\n", path.c_str(), dlerror());
    std::exit(1);
  }
  std::map<std::string, callable> out;
  for (const entry& e : entries) {
    void* p = dlsym(h, (std::string("kestrix_") + e.name + "l").c_str());
    if (!p) continue;
    callable c;
    if (e.kestrix.f1) c.f1 = reinterpret_cast<fn1>(p);
    if (e.kestrix.f2) c.f2 = reinterpret_cast<fn2>(p);
    if (e.kestrix.fl) c.fl = reinterpret_cast<fnl>(p);
    if (e.kestrix.fll) c.fll = reinterpret_cast<fnll>(p);
    out[e.name] = c;
  }
  return out;
}

// The exact operations the families use: the library's inline form (one
// out-of-line call here, as the platform's is) against the platform call.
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

struct op {
  const char* name;
  const char* inputs;
  callable inline_form, platform;
  long double lo, hi, lo2, hi2;
};
const op ops[] = {
    {"floor", "[-2^24, 2^24]", c1(floor_), c1(::floorl), -0x1p24L, 0x1p24L, 0, 0},
    {"ceil", "[-2^24, 2^24]", c1(ceil_), c1(::ceill), -0x1p24L, 0x1p24L, 0, 0},
    {"frexp", "[1e-300, 1e300]", c1(frexp_), c1(platform_frexp), 1e-300L, 1e300L, 0, 0},
    {"ldexp", "[1, 2] by 2^[-16000, 16000]", c2(ldexp_), c2(platform_ldexp), 1, 2, -16000, 16000},
    {"fpclassify", "[-1e300, 1e300]", c1(classify_), c1(platform_classify), -1e300L, 1e300L, 0, 0},
};
}  // namespace exact_ops

double now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e9 + t.tv_nsec;
}

enum side_kind { s_kestrix, s_libm, s_floor, s_before, s_count };
const char* const side_names[s_count] = {"kestrix", "libm", "floor", "before"};

struct row {
  std::string function, range;
  std::function<void()> run[s_count];  // empty where the side does not exist
  unsigned passes = 1;
  std::vector<double> ns[s_count];
};

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> ratios(const row& r, side_kind a, side_kind b) {
  std::vector<double> out;
  for (size_t i = 0; i < r.ns[a].size() && i < r.ns[b].size(); ++i) out.push_back(r.ns[a][i] / r.ns[b][i]);
  return out;
}

std::string cell(double v, const char* format = "%.2f") {
  if (v < 0) return "—";
  char b[32];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::string summary_file, floor_file, baseline_file, filter;
  unsigned rounds = 31;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* key) -> const char* {
      size_t n = std::strlen(key);
      return a.compare(0, n, key) == 0 ? argv[i] + n : nullptr;
    };
    if (const char* v = value("--summary=")) summary_file = v;
    else if (const char* v = value("--floor=")) floor_file = v;
    else if (const char* v = value("--baseline=")) baseline_file = v;
    else if (const char* v = value("--filter=")) filter = v;
    else if (const char* v = value("--benchmark_filter=")) filter = v;
    else if (const char* v = value("--rounds=")) rounds = static_cast<unsigned>(std::max(1, std::atoi(v)));
    else {
      std::fprintf(stderr,
                   "usage: kestrix-bench [--rounds=N] [--filter=REGEX] [--floor=FILE] [--baseline=LIBRARY] "
                   "[--summary=FILE]\n");
      return 2;
    }
  }
  std::map<std::string, std::vector<platform_call>> floor;
  if (!floor_file.empty()) floor = read_floor(floor_file);
  std::map<std::string, callable> before;
  if (!baseline_file.empty()) before = load_baseline(baseline_file);
  const std::regex only(filter.empty() ? std::string(".*") : filter);

  // Inputs and rows live until the process ends (deques keep them in place).
  static std::deque<input_set> inputs;
  static std::deque<row> rows;
  auto add_row = [&](const std::string& function, const std::string& range, const input_set* in,
                     const callable& k, const callable& m, const std::vector<platform_call>* fl,
                     const callable* b) {
    if (!std::regex_search(function + "/" + range, only)) return;
    rows.emplace_back();
    row& r = rows.back();
    r.function = function;
    r.range = range;
    if (k.live()) r.run[s_kestrix] = [k, in] { pass(k, *in); };
    if (m.live()) r.run[s_libm] = [m, in] { pass(m, *in); };
    if (fl) r.run[s_floor] = [fl] { replay(*fl); };
    if (b && b->live()) {
      callable c = *b;
      r.run[s_before] = [c, in] { pass(c, *in); };
    }
  };
  for (const entry& e : entries) {
    const kestrix_test::function_entry* table = kestrix_test::find_function(e.name);
    if (!table) continue;
    static std::deque<std::vector<kestrix_bench::bench_range>> ranges;
    ranges.push_back(kestrix_bench::bench_ranges(*table));
    for (const kestrix_bench::bench_range& r : ranges.back()) {
      auto f = floor.find(std::string(e.name) + "/" + r.label);
      auto b = before.find(e.name);
      add_row(e.name, r.label, &r.in, e.kestrix, e.libm,
              f == floor.end() || f->second.empty() ? nullptr : &f->second,
              b == before.end() ? nullptr : &b->second);
    }
  }
  for (const exact_ops::op& o : exact_ops::ops) {
    accuracy_range r{o.inputs, o.lo, o.hi, o.lo > 0 ? sampling::log_uniform : sampling::uniform, inputs_per_range, 0};
    r.lo2 = o.lo2;
    r.hi2 = o.hi2;
    inputs.push_back(kestrix_bench::draw_inputs(o.name, o.platform.f2 ? 2 : 1, r));
    add_row(std::string("exact ") + o.name, o.inputs, &inputs.back(), o.inline_form, o.platform, nullptr, nullptr);
  }

  // Calibration: passes per timing so that the slowest side of a row takes
  // about half a millisecond. A range whose method makes no platform
  // call has no floor.
  for (row& r : rows) {
    double slowest = 1;
    for (int s = 0; s < s_count; ++s) {
      if (!r.run[s]) continue;
      r.run[s]();  // warm
      double t0 = now_ns();
      r.run[s]();
      slowest = std::max(slowest, now_ns() - t0);
    }
    r.passes = static_cast<unsigned>(std::max(1.0, 500000.0 / slowest));
  }
  std::mt19937 order_rng(12345);
  for (unsigned round = 0; round < rounds; ++round) {
    for (row& r : rows) {
      int order[s_count] = {0, 1, 2, 3};
      std::shuffle(order, order + s_count, order_rng);
      for (int s : order) {
        if (!r.run[s]) continue;
        double t0 = now_ns();
        for (unsigned p = 0; p < r.passes; ++p) r.run[s]();
        r.ns[s].push_back((now_ns() - t0) / (r.passes * double(inputs_per_range)));
      }
    }
    std::fprintf(stderr, "\rkestrix-bench: round %u of %u", round + 1, rounds);
  }
  std::fprintf(stderr, "\n");

  const bool with_floor = !floor_file.empty(), with_before = !baseline_file.empty();
  std::string out = "| function | range | kestrix ns | libm ns |";
  std::string rule = "|---|---|---:|---:|";
  if (with_floor) out += " floor ns |", rule += "---:|";
  out += " kestrix/libm |", rule += "---:|";
  if (with_floor) out += " kestrix/floor |", rule += "---:|";
  if (with_before) {
    out += " before/libm |", rule += "---:|";
    if (with_floor) out += " before/floor |", rule += "---:|";
    out += " kestrix/before |", rule += "---:|";
  }
  out += "\n" + rule + "\n";
  for (const row& r : rows) {
    if (r.function.compare(0, 6, "exact ") == 0) continue;
    out += "| " + r.function + " | " + r.range + " | " + cell(median(r.ns[s_kestrix]), "%.1f") + " | " +
           cell(median(r.ns[s_libm]), "%.1f") + " |";
    if (with_floor) out += " " + cell(median(r.ns[s_floor]), "%.1f") + " |";
    out += " " + cell(median(ratios(r, s_kestrix, s_libm))) + " |";
    if (with_floor) out += " " + cell(median(ratios(r, s_kestrix, s_floor))) + " |";
    if (with_before) {
      out += " " + cell(median(ratios(r, s_before, s_libm))) + " |";
      if (with_floor) out += " " + cell(median(ratios(r, s_before, s_floor))) + " |";
      out += " " + cell(median(ratios(r, s_kestrix, s_before))) + " |";
    }
    out += "\n";
  }
  std::string exact;
  for (const row& r : rows) {
    if (r.function.compare(0, 6, "exact ") != 0) continue;
    exact += "| " + r.function.substr(6) + " | " + r.range + " | " + cell(median(r.ns[s_kestrix]), "%.1f") + " | " +
             cell(median(r.ns[s_libm]), "%.1f") + " | " + cell(median(ratios(r, s_kestrix, s_libm))) + " |\n";
  }
  if (!exact.empty())
    out += "\nExact operations, the inline form (one call here) against the platform call:\n\n"
           "| operation | inputs | inline ns | platform ns | inline/platform |\n|---|---|---:|---:|---:|\n" +
           exact;
  std::printf("%s", out.c_str());
  if (!summary_file.empty()) {
    FILE* f = std::fopen(summary_file.c_str(), "w");
    if (!f || std::fputs(out.c_str(), f) < 0 || std::fclose(f) != 0) {
      std::fprintf(stderr, "kestrix-bench: cannot write %s\n", summary_file.c_str());
      return 1;
    }
  }
  return 0;
}
