// kestrix-environments: what a caller's floating-point environment costs.
// ns per call of every entry point in the default environment, and the
// ratio to it in the other environments of the tests' table
// (tests/support/environments.hpp): reduced precision, directed rounding,
// unmasked exceptions, MXCSR modes.
//
//   kestrix-environments [rounds]
//
// Every function runs on 1024 fixed arguments (uniform in a range where its
// common path runs), through a laundered function pointer; each round times
// every environment once, and the fastest round of each is kept, the one
// least disturbed by the machine. Read the ratios, measured in one run. What
// the guard costs in the default environment itself is kestrix-bench's
// --baseline against a build configured with
// -DKESTRIX_MATH_ENVIRONMENT_GUARD=OFF.
#include <kestrix/math.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../tests/support/environments.hpp"

namespace {

typedef long double (*fn1)(long double);
typedef long double (*fn2)(long double, long double);
typedef long (*fnl)(long double);

struct function {
  const char* name;
  fn1 f1;
  fn2 f2;
  fnl fl;
  long double lo, hi;  // the arguments: uniform in [lo, hi] (the second argument too)
};

const function functions[] = {
    {"acosh", kestrix_acoshl, nullptr, nullptr, 1.5L, 1e4L},
    {"asinh", kestrix_asinhl, nullptr, nullptr, -1e4L, 1e4L},
    {"atanh", kestrix_atanhl, nullptr, nullptr, -0.99L, 0.99L},
    {"cbrt", kestrix_cbrtl, nullptr, nullptr, -1e6L, 1e6L},
    {"copysign", nullptr, kestrix_copysignl, nullptr, -8, 8},
    {"erf", kestrix_erfl, nullptr, nullptr, -4, 4},
    {"erfc", kestrix_erfcl, nullptr, nullptr, -4, 30},
    {"expm1", kestrix_expm1l, nullptr, nullptr, -4, 4},
    {"fmax", nullptr, kestrix_fmaxl, nullptr, -8, 8},
    {"fmin", nullptr, kestrix_fminl, nullptr, -8, 8},
    {"hypot", nullptr, kestrix_hypotl, nullptr, -1e3L, 1e3L},
    {"lgamma", kestrix_lgammal, nullptr, nullptr, 0.5L, 30},
    // long long and long are the same 64-bit integer here, returned alike.
    {"llround", nullptr, nullptr, reinterpret_cast<fnl>(kestrix_llroundl), -1e6L, 1e6L},
    {"log1p", kestrix_log1pl, nullptr, nullptr, -0.9L, 1e3L},
    {"lround", nullptr, nullptr, kestrix_lroundl, -1e6L, 1e6L},
    {"nextafter", nullptr, kestrix_nextafterl, nullptr, -8, 8},
    {"nexttoward", nullptr, kestrix_nexttowardl, nullptr, -8, 8},
    {"round", kestrix_roundl, nullptr, nullptr, -1e6L, 1e6L},
    {"tgamma", kestrix_tgammal, nullptr, nullptr, 0.5L, 30},
    {"trunc", kestrix_truncl, nullptr, nullptr, -1e6L, 1e6L},
};

constexpr unsigned n_args = 1024;

template <class P> P launder(P p) {
  __asm__ volatile("" : "+r"(p));
  return p;
}

// ns per call over the arguments, one pass of 16 sweeps, in e. Between
// enter and leave the loop only loads and stores whole values, which raise
// nothing whatever e unmasks.
double time_pass(const function& f, const std::vector<long double>& x, const std::vector<long double>& y,
                 const kestrix_harness::environment& e) {
  volatile long double sink_ld = 0;
  volatile long sink_l = 0;
  const fn1 f1 = launder(f.f1);
  const fn2 f2 = launder(f.f2);
  const fnl fl = launder(f.fl);
  kestrix_harness::enter(e);
  const auto start = std::chrono::steady_clock::now();
  for (int rep = 0; rep < 16; ++rep) {
    if (f1)
      for (unsigned i = 0; i < n_args; ++i) sink_ld = f1(x[i]);
    else if (f2)
      for (unsigned i = 0; i < n_args; ++i) sink_ld = f2(x[i], y[i]);
    else
      for (unsigned i = 0; i < n_args; ++i) sink_l = fl(x[i]);
  }
  const auto stop = std::chrono::steady_clock::now();
  kestrix_harness::leave();
  (void)sink_ld;
  (void)sink_l;
  return std::chrono::duration<double, std::nano>(stop - start).count() / (16.0 * n_args);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  std::size_t ne;
  const kestrix_harness::environment* es = kestrix_harness::environments(&ne);
  std::printf("Ratio of ns per call to the default environment's, the fastest of %d rounds.\n\n", rounds);
  std::printf("| function | default ns/call |");
  for (std::size_t k = 1; k < ne; ++k) std::printf(" %zu |", k);
  std::printf("\n|---|---:|");
  for (std::size_t k = 1; k < ne; ++k) std::printf("---:|");
  std::printf("\n");

  std::uint64_t state = 0x6b657374726978ULL;
  auto uniform = [&state](long double lo, long double hi) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<long double>(state >> 11) * 0x1p-53L;
  };
  for (const function& f : functions) {
    std::vector<long double> x(n_args), y(n_args);
    for (unsigned j = 0; j < n_args; ++j) {
      x[j] = uniform(f.lo, f.hi);
      y[j] = uniform(f.lo, f.hi);
    }
    std::vector<double> best(ne, 1e30);
    for (int r = 0; r < rounds; ++r)
      for (std::size_t k = 0; k < ne; ++k) best[k] = std::min(best[k], time_pass(f, x, y, es[k]));
    std::printf("| %s | %.2f |", f.name, best[0]);
    for (std::size_t k = 1; k < ne; ++k) std::printf(" %.2f |", best[k] / best[0]);
    std::printf("\n");
  }
  std::printf("\nEnvironments:\n");
  for (std::size_t k = 1; k < ne; ++k) std::printf("%zu. %s\n", k, es[k].name);
  return 0;
}
