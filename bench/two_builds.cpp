// kestrix-two-builds: ns per call of every entry point in two builds of the
// library loaded side by side, in one run, and the ratio of the second to
// the first; then the same library in the callers' environments other than
// the default (its guard's slow path), as ratios to its default one.
//
//   kestrix-two-builds BEFORE.so AFTER.so [rounds]
//
// Each build is loaded with dlmopen into a namespace of its own (both carry
// the same soname, which one namespace would load once). Every function runs
// on 1024 fixed arguments per range, through a function pointer; the rounds
// alternate the two builds and keep the fastest round of each, the one least
// disturbed by the machine. Read the ratios, measured in one run: absolute
// times move from run to run on a shared machine.
#include <dlfcn.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef long double (*fn1)(long double);
typedef long double (*fn2)(long double, long double);
typedef long (*fnl)(long double);

struct function {
  const char* name;
  int kind;  // 1: long double (long double), 2: two arguments, 3: integer result
  long double lo, hi;  // the arguments: uniform in [lo, hi] (the second argument too)
};

const function functions[] = {
    {"acosh", 1, 1.5L, 1e4L},  {"asinh", 1, -1e4L, 1e4L},  {"atanh", 1, -0.99L, 0.99L}, {"cbrt", 1, -1e6L, 1e6L},
    {"copysign", 2, -8, 8},    {"erf", 1, -4, 4},          {"erfc", 1, -4, 30},          {"expm1", 1, -4, 4},
    {"fmax", 2, -8, 8},        {"fmin", 2, -8, 8},         {"hypot", 2, -1e3L, 1e3L},    {"lgamma", 1, 0.5L, 30},
    {"llround", 3, -1e6L, 1e6L}, {"log1p", 1, -0.9L, 1e3L}, {"lround", 3, -1e6L, 1e6L},  {"nextafter", 2, -8, 8},
    {"nexttoward", 2, -8, 8},  {"round", 1, -1e6L, 1e6L},  {"tgamma", 1, 0.5L, 30},      {"trunc", 1, -1e6L, 1e6L},
};

constexpr unsigned n_args = 1024;

struct build {
  void* handle;
  void* entry[sizeof functions / sizeof functions[0]];
};

build load(const char* path) {
  build b;
  b.handle = dlmopen(LM_ID_NEWLM, path, RTLD_NOW | RTLD_LOCAL);
  if (!b.handle) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::exit(2);
  }
  for (std::size_t i = 0; i < sizeof functions / sizeof functions[0]; ++i) {
    std::string symbol = std::string("kestrix_") + functions[i].name + "l";
    b.entry[i] = dlsym(b.handle, symbol.c_str());
    if (!b.entry[i]) {
      std::fprintf(stderr, "%s: no %s\n", path, symbol.c_str());
      std::exit(2);
    }
  }
  return b;
}

// ns per call of one function over the arguments, one pass.
double time_pass(const function& f, void* entry, const std::vector<long double>& x, const std::vector<long double>& y) {
  volatile long double sink_ld = 0;
  volatile long sink_l = 0;
  auto start = std::chrono::steady_clock::now();
  for (int rep = 0; rep < 16; ++rep) {
    if (f.kind == 1) {
      fn1 p = reinterpret_cast<fn1>(entry);
      for (unsigned i = 0; i < n_args; ++i) sink_ld = p(x[i]);
    } else if (f.kind == 2) {
      fn2 p = reinterpret_cast<fn2>(entry);
      for (unsigned i = 0; i < n_args; ++i) sink_ld = p(x[i], y[i]);
    } else {
      fnl p = reinterpret_cast<fnl>(entry);
      for (unsigned i = 0; i < n_args; ++i) sink_l = p(x[i]);
    }
  }
  auto stop = std::chrono::steady_clock::now();
  (void)sink_ld;
  (void)sink_l;
  return std::chrono::duration<double, std::nano>(stop - start).count() / (16.0 * n_args);
}

// The callers' environments: the x87 control word and MXCSR.
struct environment {
  const char* name;
  std::uint16_t x87;
  std::uint32_t mxcsr;
};

const environment environments[] = {
    {"default", 0x037f, 0x1f80},
    {"FTZ+DAZ (-ffast-math)", 0x037f, 0x9fc0},  // nothing to switch: the default path
    {"53-bit precision", 0x027f, 0x1f80},
    {"upward, invalid unmasked", 0x0b7e, 0x1f80},
};

void set_environment(const environment& e) {
  std::uint32_t m = e.mxcsr;
  __asm__ volatile("fnclex");
  __asm__ volatile("ldmxcsr %0" : : "m"(m));
  __asm__ volatile("fldcw %0" : : "m"(e.x87));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s BEFORE.so AFTER.so [rounds]\n", argv[0]);
    return 2;
  }
  const build before = load(argv[1]), after = load(argv[2]);
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 15;
  const std::size_t n = sizeof functions / sizeof functions[0];

  std::printf("| function | before ns/call | after ns/call | after/before |");
  for (std::size_t k = 1; k < sizeof environments / sizeof environments[0]; ++k)
    std::printf(" %s / default |", environments[k].name);
  std::printf("\n|---|---:|---:|---:|");
  for (std::size_t k = 1; k < sizeof environments / sizeof environments[0]; ++k) std::printf("---:|");
  std::printf("\n");

  std::uint64_t state = 0x6b657374726978ULL;
  auto uniform = [&state](long double lo, long double hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<long double>(state >> 11) * 0x1p-53L;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const function& f = functions[i];
    std::vector<long double> x(n_args), y(n_args);
    for (unsigned j = 0; j < n_args; ++j) {
      x[j] = uniform(f.lo, f.hi);
      y[j] = uniform(f.lo, f.hi);
    }
    double best_before = 1e30, best_after = 1e30;
    std::vector<double> best_env(sizeof environments / sizeof environments[0], 1e30);
    for (int r = 0; r < rounds; ++r) {
      best_before = std::min(best_before, time_pass(f, before.entry[i], x, y));
      best_after = std::min(best_after, time_pass(f, after.entry[i], x, y));
      for (std::size_t k = 0; k < best_env.size(); ++k) {
        set_environment(environments[k]);
        double t = time_pass(f, after.entry[i], x, y);
        set_environment(environments[0]);
        best_env[k] = std::min(best_env[k], t);
      }
    }
    std::printf("| %s | %.2f | %.2f | %.3f |", f.name, best_before, best_after, best_after / best_before);
    for (std::size_t k = 1; k < best_env.size(); ++k) std::printf(" %.2f |", best_env[k] / best_env[0]);
    std::printf("\n");
  }
  return 0;
}
