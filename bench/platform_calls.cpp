// kestrix-platform-calls: how many platform libm calls each entry point makes
// per argument, per range of the accuracy tables (the benchmark's inputs).
//
// This executable defines the libm functions the library may call (and
// exports them), so the dynamic linker binds libkestrix_math's references to
// these counting forwarders, which pass each call on to the platform's own
// function. Prints a Markdown table: mean calls per argument of each platform
// function, for each function and range.
#include <dlfcn.h>
#include <math.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oracle.hpp"

namespace {

enum platform_fn { f_expl, f_logl, f_log1pl, f_powl, f_sinl, f_floorl, f_ceill, f_frexpl, f_ldexpl, f_count };
const char* const platform_names[f_count] = {"expl", "logl", "log1pl", "powl", "sinl",
                                             "floorl", "ceill", "frexpl", "ldexpl"};
unsigned long long counts[f_count];

template <class F> F real(platform_fn k) {
  static void* cache[f_count];
  if (!cache[k]) cache[k] = dlsym(RTLD_NEXT, platform_names[k]);
  return reinterpret_cast<F>(cache[k]);
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) long double expl(long double x) {
  ++counts[f_expl];
  return real<long double (*)(long double)>(f_expl)(x);
}
__attribute__((visibility("default"))) long double logl(long double x) {
  ++counts[f_logl];
  return real<long double (*)(long double)>(f_logl)(x);
}
__attribute__((visibility("default"))) long double log1pl(long double x) {
  ++counts[f_log1pl];
  return real<long double (*)(long double)>(f_log1pl)(x);
}
__attribute__((visibility("default"))) long double powl(long double x, long double y) {
  ++counts[f_powl];
  return real<long double (*)(long double, long double)>(f_powl)(x, y);
}
__attribute__((visibility("default"))) long double sinl(long double x) {
  ++counts[f_sinl];
  return real<long double (*)(long double)>(f_sinl)(x);
}
__attribute__((visibility("default"))) long double floorl(long double x) {
  ++counts[f_floorl];
  return real<long double (*)(long double)>(f_floorl)(x);
}
__attribute__((visibility("default"))) long double ceill(long double x) {
  ++counts[f_ceill];
  return real<long double (*)(long double)>(f_ceill)(x);
}
__attribute__((visibility("default"))) long double frexpl(long double x, int* e) {
  ++counts[f_frexpl];
  return real<long double (*)(long double, int*)>(f_frexpl)(x, e);
}
__attribute__((visibility("default"))) long double ldexpl(long double x, int e) {
  ++counts[f_ldexpl];
  return real<long double (*)(long double, int)>(f_ldexpl)(x, e);
}
}

int main(int argc, char** argv) {
  using namespace kestrix_test;
  const unsigned n = 1024;  // the benchmark's input count per range
  std::vector<std::string> only(argv + 1, argv + argc);
  std::printf("| function | range |");
  for (const char* p : platform_names) std::printf(" %s |", p);
  std::printf("\n|---|---|");
  for (int k = 0; k < f_count; ++k) std::printf("---:|");
  std::printf("\n");
  for (const function_entry& f : all_functions()) {
    if (!only.empty() && std::find(only.begin(), only.end(), f.name) == only.end()) continue;
    for (const accuracy_range& r : f.ranges) {
      sample_stream rng(range_seed(f.name, r.label));
      std::vector<long double> xs, ys;
      for (unsigned i = 0; i < n; ++i) {
        long double x, y;
        kestrix_test::draw(r, f.arity, rng, &x, &y);
        xs.push_back(x);
        ys.push_back(y);
      }
      std::memset(counts, 0, sizeof counts);
      for (unsigned i = 0; i < n; ++i) {
        volatile long double v = f.arity == 1 ? f.kestrix1(xs[i]) : f.kestrix2(xs[i], ys[i]);
        (void)v;
      }
      std::printf("| %s | %s |", f.name, r.label);
      for (int k = 0; k < f_count; ++k) {
        if (counts[k]) std::printf(" %.2f |", static_cast<double>(counts[k]) / n);
        else std::printf(" — |");
      }
      std::printf("\n");
    }
  }
  return 0;
}
