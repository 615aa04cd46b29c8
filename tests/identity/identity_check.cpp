// kestrix-identity-check OLD.so NEW.so [PATTERNS]: two builds of the library,
// loaded side by side, give the same bits and the same errno for the exact
// functions (round, lround, llround, fmax, fmin, nextafter, nexttoward) and
// log1p on raw 80-bit patterns of every x87 encoding class, under the x87
// control words and MXCSR modes the behaviour tests use.
//
// PATTERNS (default 10^7) calls per function run in the library's own
// environment; each other environment runs a tenth of that. Every call is
// made under an errno sentinel; a result is compared by its ten significant
// bytes (or as an integer), NaNs included. Exits nonzero on any difference
// and prints the first few. Opt-in (target kestrix_identity_check, not part
// of the suite): the way to show that a change to one of these functions
// keeps every result, e.g. against a build of the commit before it.
#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "../support/sample_stream.hpp"
#include "../support/x87.hpp"

namespace {

using kestrix_test::from_bits;
using kestrix_test::sample_stream;
using kestrix_test::to_bits;

typedef long double (*fn1)(long double);
typedef long double (*fn2)(long double, long double);
typedef long (*fnl)(long double);
typedef long long (*fnll)(long double);

constexpr int sentinel = 4321;

struct environment {
  const char* name;
  std::uint16_t x87;
  std::uint32_t mxcsr_bits;  // over the default 0x1f80
};

// The library's own (0x037f), the infinity-control bit it ignores, reduced
// precision and directed rounding; MXCSR flush-to-zero, denormals-are-zero,
// both, and rounding toward zero with both.
const environment environments[] = {
    {"default", 0x037f, 0},
    {"x87 0x137f", 0x137f, 0},
    {"x87 53 bits upward", 0x0a7f, 0},
    {"x87 24 bits", 0x007f, 0},
    {"x87 toward zero", 0x0f7f, 0},
    {"x87 53 bits downward", 0x067f, 0},
    {"MXCSR FTZ", 0x037f, 0x8000},
    {"MXCSR DAZ", 0x037f, 0x0040},
    {"MXCSR FTZ+DAZ", 0x037f, 0x8040},
    {"MXCSR FTZ+DAZ toward zero", 0x037f, 0xe040},
};

void set_environment(const environment& e) {
  std::uint32_t m = 0x1f80 | e.mxcsr_bits;
  __asm__ volatile("ldmxcsr %0" : : "m"(m));
  __asm__ volatile("fldcw %0" : : "m"(e.x87));
}

// A raw pattern from every class: exponent fields 0 (zeros, subnormals,
// pseudo-denormals), 1 and 2, the lowest binades below 2^-16317, around 0.5
// to 2^64 (where rounding changes form, halves included), around 1 in
// magnitude with the sign set (log1p's edge), near the top, 0x7fff
// (infinities, NaNs, pseudo-infinities, pseudo-NaNs) and anywhere; the
// significand random, zero, the integer bit alone, all ones, with the
// integer bit cleared (unnormals) or with low zeros (integers, halves).
long double pattern(sample_stream& g) {
  const std::uint64_t r = g.next();
  std::uint64_t m = g.next();
  std::uint16_t field;
  switch (r % 10) {
    case 0: field = 0; break;
    case 1: field = static_cast<std::uint16_t>(1 + (r >> 8) % 2); break;
    case 2: field = static_cast<std::uint16_t>(3 + (r >> 8) % 70); break;
    case 3:
    case 4: field = static_cast<std::uint16_t>(0x3ffd + (r >> 8) % 0x45); break;
    case 5: field = static_cast<std::uint16_t>(0x3fff + (r >> 8) % 2); break;
    case 6: field = static_cast<std::uint16_t>(0x7ffd + (r >> 8) % 2); break;
    case 7: field = 0x7fff; break;
    default: field = static_cast<std::uint16_t>((r >> 8) & 0x7fff); break;
  }
  switch ((r >> 24) % 8) {
    case 0: m = 0; break;
    case 1: m = std::uint64_t(1) << 63; break;
    case 2: m = ~std::uint64_t(0); break;
    case 3: m &= ~((std::uint64_t(1) << ((r >> 32) % 64)) - 1); break;  // low zeros
    case 4: m = (std::uint64_t(1) << 63) | (std::uint64_t(1) << ((r >> 32) % 63)); break;
    default: break;
  }
  // The integer bit as a valid operand has it, seven times in eight.
  if ((r >> 40) & 7) m = (field != 0) ? (m | (std::uint64_t(1) << 63)) : (m & ~(std::uint64_t(1) << 63));
  if (((r >> 40) & 7) == 1 && field == 0) m |= std::uint64_t(1) << 63;  // pseudo-denormals
  const std::uint16_t se = static_cast<std::uint16_t>(field | (((r >> 48) & 1) ? 0x8000 : 0));
  return from_bits(se, m);
}

// A second argument: another pattern, or one tied to x (itself, its
// negation, a neighbour's worth of change, zeros, infinities, NaNs).
long double partner(sample_stream& g, long double x) {
  const std::uint64_t r = g.next();
  kestrix_test::x87_bits b = to_bits(x);
  switch (r % 8) {
    case 0: return x;
    case 1: return from_bits(static_cast<std::uint16_t>(b.se ^ 0x8000), b.m);
    case 2: return (r & 8) ? __builtin_infl() : -__builtin_infl();
    case 3: return (r & 8) ? 0.0L : -0.0L;
    case 4: return from_bits(b.se, b.m ^ 1);
    default: return pattern(g);
  }
}

struct tally {
  unsigned long long calls = 0, differences = 0;
};

void report(const char* function, const environment& e, long double x, long double y, bool binary, const char* what) {
  kestrix_test::x87_bits bx = to_bits(x), by = to_bits(y);
  if (binary)
    std::printf("  %s(0x%04x:%016llx, 0x%04x:%016llx) under %s: %s\n", function, bx.se,
                static_cast<unsigned long long>(bx.m), by.se, static_cast<unsigned long long>(by.m), e.name, what);
  else
    std::printf("  %s(0x%04x:%016llx) under %s: %s\n", function, bx.se, static_cast<unsigned long long>(bx.m), e.name,
                what);
}

template <class R, class F, class... A> R call(F f, int* err, A... a) {
  errno = sentinel;
  R r = f(a...);
  *err = errno;
  return r;
}

bool same10(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OLD.so NEW.so [PATTERNS]\n", argv[0]);
    return 2;
  }
  void* libs[2];
  for (int i = 0; i < 2; ++i) {
    libs[i] = dlopen(argv[1 + i], RTLD_NOW | RTLD_LOCAL);
    if (!libs[i]) {
      std::fprintf(stderr, "%s\n", dlerror());
      return 2;
    }
  }
  const unsigned long long patterns = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000000ULL;
  auto sym = [&](int i, const char* name) {
    void* p = dlsym(libs[i], name);
    if (!p) {
      std::fprintf(stderr, "%s: no %s\n", argv[1 + i], name);
      std::exit(2);
    }
    return p;
  };
  const char* unary[] = {"kestrix_roundl", "kestrix_log1pl"};
  const char* integer[] = {"kestrix_lroundl", "kestrix_llroundl"};
  const char* binary[] = {"kestrix_fmaxl", "kestrix_fminl", "kestrix_nextafterl", "kestrix_nexttowardl"};
  unsigned long long total_differences = 0;
  std::uint16_t saved_cw;
  std::uint32_t saved_mxcsr;
  __asm__ volatile("fnstcw %0" : "=m"(saved_cw));
  __asm__ volatile("stmxcsr %0" : "=m"(saved_mxcsr));

  auto run = [&](const char* name, int kind) {
    tally t;
    unsigned printed = 0;
    void* const p0 = sym(0, name);
    void* const p1 = sym(1, name);
    const bool is_long = std::strcmp(name, "kestrix_lroundl") == 0;
    for (const environment& e : environments) {
      const unsigned long long n = (&e == &environments[0]) ? patterns : patterns / 10;
      sample_stream g(0x6964656e74ULL ^ std::hash<std::string>()(std::string(name) + e.name));
      for (unsigned long long i = 0; i < n; ++i) {
        const long double x = pattern(g);
        const long double y = partner(g, x);
        int e0, e1;
        bool same;
        set_environment(e);
        if (kind == 0) {
          const long double r0 = call<long double>(reinterpret_cast<fn1>(p0), &e0, x);
          const long double r1 = call<long double>(reinterpret_cast<fn1>(p1), &e1, x);
          same = same10(r0, r1);
        } else if (kind == 1) {
          if (is_long) {
            const long r0 = call<long>(reinterpret_cast<fnl>(p0), &e0, x);
            const long r1 = call<long>(reinterpret_cast<fnl>(p1), &e1, x);
            same = r0 == r1;
          } else {
            const long long r0 = call<long long>(reinterpret_cast<fnll>(p0), &e0, x);
            const long long r1 = call<long long>(reinterpret_cast<fnll>(p1), &e1, x);
            same = r0 == r1;
          }
        } else {
          const long double r0 = call<long double>(reinterpret_cast<fn2>(p0), &e0, x, y);
          const long double r1 = call<long double>(reinterpret_cast<fn2>(p1), &e1, x, y);
          same = same10(r0, r1);
        }
        __asm__ volatile("ldmxcsr %0" : : "m"(saved_mxcsr));
        __asm__ volatile("fldcw %0" : : "m"(saved_cw));
        ++t.calls;
        if (!same || e0 != e1) {
          ++t.differences;
          if (++printed <= 5) report(name + 8, e, x, y, kind == 2, !same ? "result differs" : "errno differs");
        }
      }
    }
    std::printf("%-12s %12llu calls, %llu differences\n", name + 8, t.calls, t.differences);
    total_differences += t.differences;
  };
  for (const char* f : unary) run(f, 0);
  for (const char* f : integer) run(f, 1);
  for (const char* f : binary) run(f, 2);
  std::printf("%s\n", total_differences ? "DIFFERENCES FOUND" : "identical: results and errno");
  return total_differences != 0;
}
