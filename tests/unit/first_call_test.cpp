// A first client call finds every table built: before main, no entry point
// enters the runtime's guard for function-local statics. This binary links
// the static library, the same objects as the shared one, and defines
// __cxa_guard_acquire to count entries, forwarding to the runtime's; the
// library's guarded statics bind to it at link time, so every construction
// after the initializers have run counts. (tests/install/static_library.cmake
// makes the same check in programs that each call one entry point alone.)
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <kestrix/math.h>

#include <atomic>
#include <cstdint>

#include "../support/bits.hpp"

namespace {
std::atomic<int> guard_acquisitions{0};
}

extern "C" int __cxa_guard_acquire(std::int64_t* g) {
  typedef int (*acquire_fn)(std::int64_t*);
  // No function-local static here: it would itself take this guard.
  static std::atomic<acquire_fn> real{nullptr};
  acquire_fn f = real.load();
  if (!f) {
    f = reinterpret_cast<acquire_fn>(dlsym(RTLD_NEXT, "__cxa_guard_acquire"));
    real.store(f);
  }
  guard_acquisitions.fetch_add(1);
  return f(g);
}

namespace kestrix_test {
namespace {

struct first_call {
  const char* name;
  long double (*call)();
};

// One call per live entry point, on an argument that reaches a tabled path
// where the function has one.
const first_call calls[] = {
    {"trunc", [] { return kestrix_truncl(1.5L); }},
    {"round", [] { return kestrix_roundl(1.5L); }},
    {"lround", [] { return static_cast<long double>(kestrix_lroundl(1.5L)); }},
    {"llround", [] { return static_cast<long double>(kestrix_llroundl(1.5L)); }},
    {"copysign", [] { return kestrix_copysignl(1.5L, -1.0L); }},
    {"fmax", [] { return kestrix_fmaxl(1.5L, 2.0L); }},
    {"fmin", [] { return kestrix_fminl(1.5L, 2.0L); }},
    // log1p branch; the sqrt1pm1 branch reaches expm1's tables; log1p branch.
    {"acosh", [] { return kestrix_acoshl(1.25L); }},
    {"asinh", [] { return kestrix_asinhl(0.25L); }},
    {"atanh", [] { return kestrix_atanhl(0.25L); }},
    {"cbrt", [] { return kestrix_cbrtl(1.5L); }},
    {"hypot", [] { return kestrix_hypotl(1.5L, 2.0L); }},
    // Compares with the minimum shift value, built at load time.
    {"nextafter", [] { return kestrix_nextafterl(1.5L, 2.0L); }},
    {"nexttoward", [] { return kestrix_nexttowardl(0x1p-16330L, 0.0L); }},
    // Lanczos sum; lgamma_small's intervals [2, 3), (1, 1.5], (1.5, 2); the
    // scaled Lanczos sum from 100 up.
    {"tgamma", [] { return kestrix_tgammal(1.5L); }},
    {"lgamma [2, 3)", [] { return kestrix_lgammal(2.5L); }},
    {"lgamma (1, 1.5]", [] { return kestrix_lgammal(1.25L); }},
    {"lgamma (1.5, 2)", [] { return kestrix_lgammal(1.75L); }},
    {"lgamma from 100", [] { return kestrix_lgammal(150.5L); }},
    // expm1's rational range; log1p has no table; one argument per erf
    // interval, so every erf table is shown built before the first call.
    {"expm1", [] { return kestrix_expm1l(0.25L); }},
    {"log1p", [] { return kestrix_log1pl(0.25L); }},
    {"erf", [] { return kestrix_erfl(0.25L); }},
    {"erf tiny", [] { return kestrix_erfl(1e-12L); }},
    {"erfc", [] { return kestrix_erfcl(1.0L); }},
    {"erfc [1.5, 2.5)", [] { return kestrix_erfcl(2.0L); }},
    {"erfc [2.5, 4.5)", [] { return kestrix_erfcl(3.0L); }},
    {"erfc [4.5, 110)", [] { return kestrix_erfcl(8.0L); }},
};

TEST(first_call, finds_tables_built) {
  for (const first_call& c : calls) {
    int before = guard_acquisitions.load();
    volatile long double r = c.call();
    (void)r;
    EXPECT_EQ(guard_acquisitions.load(), before) << c.name << " built a table on its first call";
  }
}

// The smallest step m of nextafter is built while the library loads too: the
// first steps from zero and through the subnormals take no guard.
TEST(first_call, first_step_from_zero_finds_smallest_step_built) {
  int before = guard_acquisitions.load();
  EXPECT_BITS(kestrix_nextafterl(0.0L, 1.0L), ld_true_min());
  EXPECT_BITS(kestrix_nexttowardl(ld_true_min(), -1.0L), 0.0L);
  EXPECT_BITS(kestrix_nextafterl(-0.0L, -1.0L), -ld_true_min());
  EXPECT_EQ(guard_acquisitions.load(), before);
}

}  // namespace
}  // namespace kestrix_test
