// kestrix-platform-calls: how many platform libm calls each entry point makes
// per argument, per range of the benchmark (the accuracy tables' ranges and
// the mixes, on the benchmark's own inputs).
//
// This executable defines the libm functions the library may call (and
// exports them), so the dynamic linker binds libkestrix_math's references to
// these counting forwarders, which pass each call on to the platform's own
// function. Prints a Markdown table: mean calls per argument of each platform
// function, for each function and range.
//
// The ranges and inputs are the benchmark's (bench_ranges.hpp). With
// --record FILE it also writes every call of the transcendental ones
// (expl, logl, log1pl, powl, sinl) with its arguments, in order, per range:
// the floor that kestrix-bench replays (--floor=FILE), the platform's own
// time for exactly the calls each range's method makes.
#include <dlfcn.h>
#include <math.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ranges.hpp"
#include "oracle.hpp"

namespace {

enum platform_fn { f_expl, f_logl, f_log1pl, f_powl, f_sinl, f_floorl, f_ceill, f_frexpl, f_ldexpl, f_count };
const char* const platform_names[f_count] = {"expl", "logl", "log1pl", "powl", "sinl",
                                             "floorl", "ceill", "frexpl", "ldexpl"};
unsigned long long counts[f_count];

// The calls being recorded: function and the arguments' ten bytes.
struct recorded_call {
  platform_fn fn;
  long double x, y;
};
bool recording = false;
std::vector<recorded_call> calls;
void record(platform_fn fn, long double x, long double y = 0) {
  if (recording) calls.push_back({fn, x, y});
}

// The ten significant bytes, sign and exponent first.
void print_bits(FILE* out, long double v) {
  unsigned char b[10];
  std::memcpy(b, &v, 10);
  for (int i = 9; i >= 0; --i) std::fprintf(out, "%02x", b[i]);
}

template <class F> F real(platform_fn k) {
  static void* cache[f_count];
  if (!cache[k]) cache[k] = dlsym(RTLD_NEXT, platform_names[k]);
  return reinterpret_cast<F>(cache[k]);
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) long double expl(long double x) {
  ++counts[f_expl];
  record(f_expl, x);
  return real<long double (*)(long double)>(f_expl)(x);
}
__attribute__((visibility("default"))) long double logl(long double x) {
  ++counts[f_logl];
  record(f_logl, x);
  return real<long double (*)(long double)>(f_logl)(x);
}
__attribute__((visibility("default"))) long double log1pl(long double x) {
  ++counts[f_log1pl];
  record(f_log1pl, x);
  return real<long double (*)(long double)>(f_log1pl)(x);
}
__attribute__((visibility("default"))) long double powl(long double x, long double y) {
  ++counts[f_powl];
  record(f_powl, x, y);
  return real<long double (*)(long double, long double)>(f_powl)(x, y);
}
__attribute__((visibility("default"))) long double sinl(long double x) {
  ++counts[f_sinl];
  record(f_sinl, x);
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
  const unsigned n = kestrix_bench::inputs_per_range;
  std::vector<std::string> only;
  FILE* record_file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--record") && i + 1 < argc) {
      record_file = std::fopen(argv[++i], "w");
      if (!record_file) {
        std::fprintf(stderr, "kestrix-platform-calls: cannot write %s\n", argv[i]);
        return 1;
      }
    } else {
      only.push_back(argv[i]);
    }
  }
  std::printf("| function | range |");
  for (const char* p : platform_names) std::printf(" %s |", p);
  std::printf("\n|---|---|");
  for (int k = 0; k < f_count; ++k) std::printf("---:|");
  std::printf("\n");
  for (const function_entry& f : all_functions()) {
    if (!only.empty() && std::find(only.begin(), only.end(), f.name) == only.end()) continue;
    for (const kestrix_bench::bench_range& r : kestrix_bench::bench_ranges(f)) {
      const std::vector<long double>& xs = r.in.x;
      const std::vector<long double>& ys = r.in.y;
      std::memset(counts, 0, sizeof counts);
      calls.clear();
      recording = record_file != nullptr;
      for (unsigned i = 0; i < n; ++i) {
        volatile long double v = f.arity == 1 ? f.kestrix1(xs[i]) : f.kestrix2(xs[i], ys[i]);
        (void)v;
      }
      recording = false;
      if (record_file) {
        std::fprintf(record_file, "range\t%s\t%s\t%zu\n", f.name, r.label.c_str(), calls.size());
        for (const recorded_call& c : calls) {
          std::fprintf(record_file, "%s ", platform_names[c.fn]);
          print_bits(record_file, c.x);
          std::fprintf(record_file, " ");
          print_bits(record_file, c.y);
          std::fprintf(record_file, "\n");
        }
      }
      std::printf("| %s | %s |", f.name, r.label.c_str());
      for (int k = 0; k < f_count; ++k) {
        if (counts[k]) std::printf(" %.2f |", static_cast<double>(counts[k]) / n);
        else std::printf(" — |");
      }
      std::printf("\n");
    }
  }
  if (record_file && std::fclose(record_file) != 0) {
    std::fprintf(stderr, "kestrix-platform-calls: cannot write the record\n");
    return 1;
  }
  return 0;
}
