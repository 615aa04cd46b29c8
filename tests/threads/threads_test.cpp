// Concurrent first calls. In a fresh process, 32 threads released at once by
// a barrier call every entry point and tr1 export on arguments that reach
// every table and every run-time static (nextafter's smallest step `m`
// included, so every thread starts with a step from zero). Each
// result and errno must equal what the same call gives single-threaded. The
// single-threaded results come from a child process (this binary run with
// --reference), so the parent's threads are the very first callers of the
// library in their process. Built with -fsanitize=thread by scripts/sanitize.
#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../../fuzz/entry_points.hpp"

extern char** environ;

namespace {

using namespace kestrix_harness;

struct call {
  enum kind { one, two, classify } how;
  std::size_t index;  // into unaries(), binaries() or classifiers()
  long double x, y;
};

struct outcome {
  unsigned char bits[10];
  int err;
  bool operator==(const outcome& o) const { return std::memcmp(bits, o.bits, 10) == 0 && err == o.err; }
};

const long double tm = make(0, 1);            // smallest subnormal
const long double mn = make(1, integer_bit);  // LDBL_MIN

// Arguments that reach the tabled intervals of erf and erfc, expm1's rational
// range, small-argument log-gamma's three intervals, the Lanczos sums, the
// factorial table, the reflections, the cube root's tables and nextafter's
// scaled and subnormal steps; then the special values.
std::vector<long double> arguments() {
  std::vector<long double> v = {1e-12L, 0.25L, 0.75L, 1.25L, 1.75L, 2.25L, 2.5L, 3.5L, 4.25L, 5.25L, 6.3L, 27.0L,
                                0.5L, 1.5L, 20.5L, 150.5L, 171.5L, 1e30L, 106.6L, 1e-4940L};
  std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  for (long double s : {0.0L, -0.0L, 1.0L, 2.0L, 10.0L, -20.0L, __builtin_infl(), -__builtin_infl(),
                        __builtin_nanl(""), tm, mn, 0x1p-16320L})
    v.push_back(s);
  return v;
}

// Every thread starts with the steps that need `m` (from zero and within the
// subnormals), then walks the rest from its own offset so that different
// first calls meet.
std::vector<call> all_calls(std::size_t* leading = nullptr) {
  std::vector<call> c;
  std::size_t nu, nb, nc;
  const unary* us = unaries(&nu);
  const binary* bs = binaries(&nb);
  classifiers(&nc);
  for (std::size_t i = 0; i < nb; ++i)
    if (std::strncmp(bs[i].name, "next", 4) == 0)
      for (long double x : {0.0L, tm, -tm, mn}) c.push_back({call::two, i, x, 1.0L});
  if (leading) *leading = c.size();
  const std::vector<long double> xs = arguments();
  for (long double x : xs) {
    for (std::size_t i = 0; i < nu; ++i)
      c.push_back({call::one, i, x, 0});
    for (std::size_t i = 0; i < nb; ++i)
      for (long double y : {0.0L, 1.5L, -__builtin_infl(), x}) c.push_back({call::two, i, x, y});
    for (std::size_t i = 0; i < nc; ++i) c.push_back({call::classify, i, x, 0});
  }
  return c;
}

outcome run(const call& c) {
  std::size_t n;
  outcome o;
  long double r;
  errno = errno_sentinel;
  switch (c.how) {
    case call::one: r = unaries(&n)[c.index].fn(c.x); break;
    case call::two: r = binaries(&n)[c.index].fn(c.x, c.y); break;
    default: r = static_cast<long double>(classifiers(&n)[c.index].fn(c.x)); break;
  }
  o.err = errno;
  std::memcpy(o.bits, &r, 10);
  return o;
}

std::string describe(const call& c) {
  std::size_t n;
  const char* name = c.how == call::one ? unaries(&n)[c.index].name
                     : c.how == call::two ? binaries(&n)[c.index].name
                                          : classifiers(&n)[c.index].name;
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s(%La, %La)", name, c.x, c.y);
  return buf;
}

int reference_main() {
  std::vector<call> calls = all_calls();
  for (const call& c : calls) {
    outcome o = run(c);
    if (std::fwrite(&o, sizeof o, 1, stdout) != 1) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// The single-threaded results, from a fresh child process.
bool reference(std::vector<outcome>* out, std::size_t count) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
  posix_spawn_file_actions_addclose(&fa, fd[0]);
  char self[] = "/proc/self/exe";
  char flag[] = "--reference";
  char* argv[] = {self, flag, nullptr};
  pid_t pid;
  int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fd[1]);
  if (rc != 0) return false;
  out->resize(count);
  std::size_t want = count * sizeof(outcome), got = 0;
  char* p = reinterpret_cast<char*>(out->data());
  for (ssize_t k; got < want && (k = read(fd[0], p + got, want - got)) > 0;) got += static_cast<std::size_t>(k);
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got == want && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(threads, concurrent_first_calls_agree_with_single_threaded_results) {
  constexpr unsigned threads = 32;
  const std::vector<call> calls = all_calls();
  ASSERT_FALSE(calls.empty());
  std::vector<outcome> expected;
  ASSERT_TRUE(reference(&expected, calls.size())) << "the reference child failed";

  // The leading nextafter steps in the same order for all; the rest rotated.
  std::size_t lead = 0;
  all_calls(&lead);
  std::vector<std::vector<outcome>> results(threads, std::vector<outcome>(calls.size()));
  pthread_barrier_t start;
  pthread_barrier_init(&start, nullptr, threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      pthread_barrier_wait(&start);
      std::size_t n = calls.size();
      for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (k < lead) ? k : lead + (k - lead + t * 131) % (n - lead);
        results[t][i] = run(calls[i]);
      }
    });
  }
  for (std::thread& th : pool) th.join();
  pthread_barrier_destroy(&start);

  unsigned mismatches = 0;
  for (unsigned t = 0; t < threads; ++t)
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (!(results[t][i] == expected[i]) && mismatches++ < 10)
        ADD_FAILURE() << "thread " << t << ": " << describe(calls[i]) << " differs from the single-threaded call";
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--reference") == 0) return reference_main();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
