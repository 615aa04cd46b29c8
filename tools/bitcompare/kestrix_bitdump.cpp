// kestrix-bitdump: a fingerprint of every result's bits and errno, for
// comparing two builds of the library bit for bit.
//
// For each function, each range of the accuracy tables (their own samples,
// seeds and counts), the function's thresholds with their neighbours, and a
// list of special encodings, every call is made with an errno sentinel; the
// ten significant bytes of the result (or the integer result) and the errno
// after the call are hashed. One line per function, range and environment:
// the library's control word, and a caller's 53-bit precision and directed
// rounding. Two builds agree bit for bit on these arguments when their
// outputs are equal; run it against the other build with LD_PRELOAD (see
// scripts/bitcompare), which names the lines that differ. With --list
// FUNCTION it prints every argument, result and errno of that function
// instead, for a diff of the values themselves.
#include <dlfcn.h>
#include <fenv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kestrix/math.h>

#include "oracle.hpp"

namespace {

using kestrix_test::accuracy_range;
using kestrix_test::function_entry;

struct hasher {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void add(const void* p, std::size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 0x100000001b3ULL;
  }
};

long double from_bits(unsigned se, std::uint64_t m) {
  long double x = 0;
  std::memcpy(&x, &m, 8);
  std::uint16_t s = static_cast<std::uint16_t>(se);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &s, 2);
  return x;
}

// Zeros, subnormals, pseudo-denormals, the extremes, infinities, quiet and
// signalling NaNs, and the encodings the unit rejects, of both signs.
std::vector<long double> special_values() {
  std::vector<long double> v;
  const unsigned exps[] = {0x0000, 0x0001, 0x3ffe, 0x3fff, 0x7ffe, 0x7fff, 0x4000, 0x403e};
  const std::uint64_t sigs[] = {0, 1, 0x8000000000000000ULL, 0x8000000000000001ULL, 0xc000000000000000ULL,
                                0xffffffffffffffffULL, 0x7fffffffffffffffULL, 0x4000000000000000ULL};
  for (unsigned s : {0u, 0x8000u})
    for (unsigned e : exps)
      for (std::uint64_t m : sigs) v.push_back(from_bits(s | e, m));
  for (long double x : {0.5L, 1.5L, 2.5L, -0.5L, -2.5L, 0x1p63L - 0.5L, 0x1p63L, -0x1p63L, -0x1p63L - 1, 1e-10L,
                        110.0L, 6.4000000953674316L, 11356.0L, 1754.5L, -1754.5L, 170.0L, 171.0L, -20.0L, -20.5L})
    v.push_back(x);
  return v;
}

struct environment {
  const char* name;
  unsigned short control_word;  // x87
  int rounding;                 // MXCSR's, through fesetround
};
const environment environments[] = {
    {"default", 0x037f, FE_TONEAREST},
    {"53-bit", 0x027f, FE_TONEAREST},
    {"downward", 0x077f, FE_DOWNWARD},
};

void set_environment(const environment& e) {
  fesetround(e.rounding);
  unsigned short cw = e.control_word;
  __asm__ volatile("fldcw %0" : : "m"(cw));
}

// One call: result bytes and errno after a sentinel.
struct outcome {
  unsigned char bytes[10];
  int err;
};

outcome call(const char* name, const function_entry* f, long double x, long double y) {
  outcome o{};
  errno = 12345;
  if (!std::strcmp(name, "lround")) {
    long r = kestrix_lroundl(x);
    o.err = errno;
    std::memcpy(o.bytes, &r, 8);
  } else if (!std::strcmp(name, "llround")) {
    long long r = kestrix_llroundl(x);
    o.err = errno;
    std::memcpy(o.bytes, &r, 8);
  } else {
    long double r = f->arity == 1 ? f->kestrix1(x) : f->kestrix2(x, y);
    o.err = errno;
    std::memcpy(o.bytes, &r, 10);
  }
  return o;
}

void emit(hasher& h, bool list, long double x, long double y, const outcome& o) {
  h.add(o.bytes, 10);
  h.add(&o.err, sizeof o.err);
  if (!list) return;
  unsigned char xb[10], yb[10];
  std::memcpy(xb, &x, 10);
  std::memcpy(yb, &y, 10);
  std::printf("  ");
  for (int i = 9; i >= 0; --i) std::printf("%02x", xb[i]);
  std::printf(" ");
  for (int i = 9; i >= 0; --i) std::printf("%02x", yb[i]);
  std::printf(" -> ");
  for (int i = 9; i >= 0; --i) std::printf("%02x", o.bytes[i]);
  std::printf(" errno %d\n", o.err);
}

}  // namespace

int main(int argc, char** argv) {
  std::string only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--list") && i + 1 < argc) {
      only = argv[++i];
      list = true;
    } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: kestrix-bitdump [--only FUNCTION | --list FUNCTION]\n");
      return 2;
    }
  }
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&kestrix_erfl), &info) && info.dli_fname)
    std::fprintf(stderr, "kestrix-bitdump: library %s\n", info.dli_fname);
  const std::vector<long double> specials = special_values();
  for (const environment& env : environments) {
    for (const function_entry& f : kestrix_test::all_functions()) {
      if (!only.empty() && only != f.name) continue;
      auto run = [&](const char* label, auto&& each) {
        hasher h;
        if (list) std::printf("%s | %s | %s\n", f.name, label, env.name);
        set_environment(env);
        each([&](long double x, long double y) { emit(h, list, x, y, call(f.name, &f, x, y)); });
        set_environment(environments[0]);
        if (!list) std::printf("%s | %s | %s | %016llx\n", f.name, label, env.name, (unsigned long long)h.h);
      };
      for (const accuracy_range& r : f.ranges) {
        run(r.label, [&](auto&& out) {
          kestrix_test::sample_stream rng(kestrix_test::range_seed(f.name, r.label));
          for (unsigned i = 0; i < r.samples; ++i) {
            long double x, y;
            kestrix_test::draw(r, f.arity, rng, &x, &y);
            out(x, y);
          }
        });
      }
      run("thresholds and specials", [&](auto&& out) {
        for (long double t : f.thresholds) {
          long double x = t;
          for (int k = 0; k < 4; ++k) x = nextafterl(x, -__builtin_infl());
          for (int k = 0; k < 9; ++k, x = nextafterl(x, __builtin_infl()))
            for (long double s : {1.0L, -1.0L}) out(s * x, s * x);
        }
        for (long double x : specials)
          for (long double y : specials) {
            if (f.arity == 1) {
              out(x, 0);
              break;
            }
            out(x, y);
          }
        if (f.arity == 1)
          for (long double x : specials) out(x, 0);
      });
    }
  }
  return 0;
}
