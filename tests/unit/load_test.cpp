// Loading the library: errno unchanged, and the initializers' work done before
// dlopen returns. This binary does not link the library; it opens it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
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

// The smallest step of nextafter is the one static that loading leaves
// unbuilt. Two threads released together make the library's first step that
// needs it (from zero, from a subnormal); both get the exact neighbour and
// their own errno stays untouched.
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

}  // namespace
}  // namespace kestrix_test
