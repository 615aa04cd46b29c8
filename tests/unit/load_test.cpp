// Loading the library: errno unchanged, and the initializers' work done before
// dlopen returns. This binary does not link the library; it opens it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace
}  // namespace kestrix_test
