// Loading the library: errno unchanged, and the initializers' work done before
// dlopen returns. This binary does not link the library; it opens it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <atomic>
#include <thread>
#include <vector>
#include <thread>

#include "../support/bits.hpp"

namespace kestrix_test {
namespace {

TEST(load, leaves_errno_unchanged_and_resolves_entry_points) {
  errno = errno_sentinel;
  void* h = dlopen(KESTRIX_MATH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  int err = errno;
  ASSERT_NE(h, nullptr) << dlerror();
  EXPECT_ERRNO(err, errno_unchanged);
  auto truncl_fn = reinterpret_cast<long double (*)(long double)>(dlsym(h, "kestrix_truncl"));
  ASSERT_NE(truncl_fn, nullptr);
  EXPECT_BITS(truncl_fn(-2.5L), -2.0L);
  dlclose(h);
}

// Two threads released together make the library's first steps that need
// nextafter's smallest step (from zero, from a subnormal); both get the exact
// neighbour and their own errno stays untouched. Were the step built on first
// use, the thread waiting on the other's guard would come back with EAGAIN
// in errno (about 1 run in 10 here).
TEST(load, two_threads_making_the_first_nextafter_step_both_get_it_right) {
  void* h = dlopen(KESTRIX_MATH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto nextafter_fn = reinterpret_cast<long double (*)(long double, long double)>(dlsym(h, "kestrix_nextafterl"));
  ASSERT_NE(nextafter_fn, nullptr);
  std::atomic<int> ready{0};
  long double r[2] = {0, 0};
  int err[2] = {0, 0};
  auto step = [&](int i) {
    errno = errno_sentinel;
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    r[i] = i == 0 ? nextafter_fn(0.0L, 1.0L) : nextafter_fn(2 * ld_true_min(), -1.0L);
    err[i] = errno;
  };
  std::thread a(step, 0), b(step, 1);
  a.join();
  b.join();
  EXPECT_BITS(r[0], ld_true_min());
  EXPECT_BITS(r[1], ld_true_min());
  EXPECT_ERRNO(err[0], errno_unchanged);
  EXPECT_ERRNO(err[1], errno_unchanged);
  dlclose(h);
}


// Two threads whose calls are the process's first to erf, erfc, expm1 and
// log1p get, bit for bit, what one thread gets afterwards.
TEST(load, first_calls_from_two_threads_agree_with_one) {
  void* h = dlopen(KESTRIX_MATH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  typedef long double (*fn)(long double);
  const char* names[] = {"kestrix_erfl", "kestrix_erfcl", "kestrix_expm1l", "kestrix_log1pl"};
  std::vector<fn> fns;
  for (const char* n : names) {
    fns.push_back(reinterpret_cast<fn>(dlsym(h, n)));
    ASSERT_NE(fns.back(), nullptr) << n;
  }
  const long double args[] = {-3.0L, -0.3L, 1e-12L, 0.25L, 0.5L, 1.25L, 2.25L, 4.25L, 5.25L, 27.0L, 106.6L};
  auto run = [&](std::vector<long double>* out) {
    for (fn f : fns)
      for (long double x : args) out->push_back(f(x));
  };
  std::vector<long double> a, b, single;
  std::atomic<int> ready{0};
  auto racer = [&](std::vector<long double>* out) {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    run(out);
  };
  std::thread ta(racer, &a), tb(racer, &b);
  ta.join();
  tb.join();
  run(&single);
  ASSERT_EQ(a.size(), single.size());
  ASSERT_EQ(b.size(), single.size());
  for (std::size_t i = 0; i < single.size(); ++i) {
    SCOPED_TRACE(names[i / (sizeof args / sizeof args[0])]);
    EXPECT_BITS(a[i], single[i]);
    EXPECT_BITS(b[i], single[i]);
  }
  dlclose(h);
}

}  // namespace
}  // namespace kestrix_test
