// The caller's floating-point environment changes nothing: in every
// environment of the shared table (the x87 unit's precisions, rounding
// modes and exception masks, MXCSR's flush to zero, denormals are zero,
// rounding and masks, and mixtures) every entry point gives the bits and
// errno it gives in the default one, for the special encodings and a sample
// over every binade, and returns with the caller's control words and x87
// status flags as they were. The one departure by definition: nextafter's
// step from a zero is LDBL_MIN where MXCSR flushes or zeroes denormals. A
// trap ends the test at once (the handler names the call); a hang runs into
// the test's timeout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../fuzz/entry_points.hpp"
#include "../support/bits.hpp"
#include "../support/environments.hpp"
#include "../support/sample_stream.hpp"

namespace kestrix_test {
namespace {

using namespace kestrix_harness;

constexpr std::uint32_t mxcsr_control = 0xffc0;  // DAZ (6), masks (7-12), rounding (13-14), FTZ (15)

// One of each class, and the family edges where a routine takes a path of its
// own (platform calls, reflections, overflow and underflow reports).
std::vector<long double> special_arguments() {
  std::vector<long double> v = {
      0.0L, ld_true_min(), from_bits(0, 0x7fffffffffffffffULL), ld_min(), 1e-12L, 0.25L, 0.5L, 1.0L,
      1.25L, 1.5L, 2.5L, 4.25L, 5.25L, 6.5L, 15.0L, 20.5L, 100.0L, 106.6L, 108.0L, 171.0L, 1755.0L,
      11356.0L, 0x1p63L, 1e4000L, 1e4929L, ld_max(), ld_inf(), ld_qnan(), ld_snan(),
      from_bits(0x0000, 0x8000000000000001ULL),  // pseudo-denormal
      from_bits(0x3fff, 0x4000000000000000ULL),  // unnormal
      from_bits(0x3fff, 0),                      // pseudo-zero
      from_bits(0x7fff, 0),                      // pseudo-infinity
      from_bits(0x7fff, 0x4000000000000001ULL),  // pseudo-NaN
      from_bits(0x0000, 0x2b53f2623b509d9ULL),   // a subnormal whose cube root once never returned
  };
  std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(from_bits(to_bits(v[i]).se ^ 0x8000, to_bits(v[i]).m));
  for (long double x : {-2.5L, -20.0L, -20.25L, -20.5L, -20.75L, -2048.5L, -11356.0L, -11400.0L, 800.25L})
    v.push_back(x);
  return v;
}

// A value with a random significand in the binade of exponent field e (a
// subnormal for e = 0), of the given sign.
long double in_binade(unsigned e, bool negative, sample_stream& g) {
  std::uint64_t m = g.next();
  m = (e == 0) ? (m & ~(std::uint64_t(1) << 63)) : (m | (std::uint64_t(1) << 63));
  return from_bits(static_cast<std::uint16_t>(e | (negative ? 0x8000u : 0u)), m);
}

// Binades with a stride over the whole range, every one within 100 of 1 and
// of both ends, both signs.
std::vector<long double> binade_sample(unsigned stride) {
  std::vector<long double> v;
  sample_stream g(0x656e7669726f6eULL + stride);
  for (unsigned e = 0; e < 0x7fff; ++e) {
    const bool near = e < 100 || e > 0x7fff - 100 || (e > 16383 - 100 && e < 16383 + 100);
    if (!near && e % stride != 0) continue;
    v.push_back(in_binade(e, false, g));
    v.push_back(in_binade(e, true, g));
  }
  return v;
}

// What a call gave: its bits, errno, and the words on return.
struct outcome {
  long double r;
  int err;
  words after;
};

bool is_zero(long double x) { return to_bits(x).m == 0 && (to_bits(x).se & 0x7fff) == 0; }

// Every call of every function on the arguments, in e, against the default
// environment's results; the first few differences become failures.
class comparison {
 public:
  explicit comparison(const environment& e) : e_(e) {}

  template <class Call> void check(const char* function, const long double& x, const long double* y, Call call,
                                   bool next_step = false) {
    outcome want = run(environments_default(), function, x, y, call);
    outcome got = run(e_, function, x, y, call);
    if (next_step && flushes_denormals(e_) && is_zero(x) && to_bits(want.r).m == 1 &&
        (to_bits(want.r).se & 0x7fff) == 0)
      want.r = from_bits(static_cast<std::uint16_t>((to_bits(want.r).se & 0x8000) | 1), 0x8000000000000000ULL);
    std::string what;
    if (!same_bits(got.r, want.r)) what += " result " + describe(got.r) + ", default " + describe(want.r) + ";";
    if (got.err != want.err)
      what += std::string(" errno ") + errno_name(got.err) + ", default " + errno_name(want.err) + ";";
    if (got.after.x87 != e_.x87) what += " x87 control word " + hex(got.after.x87) + " on return;";
    if ((got.after.mxcsr & mxcsr_control) != e_.mxcsr) what += " MXCSR " + hex(got.after.mxcsr) + " on return;";
    if ((e_.x87 & 0x0f3f) != 0x033f && (got.after.status & 0xff) != 0)
      what += " x87 status word " + hex(got.after.status) + " on return (the caller's flags were clear);";
    ++calls_;
    if (what.empty()) return;
    if (++faults_ <= 8) {
      ADD_FAILURE() << e_.name << ": " << function << "(" << describe(x) << (y ? ", " + describe(*y) : "")
                    << "):" << what;
    }
  }

  unsigned long long calls() const { return calls_; }
  unsigned long long faults() const { return faults_; }

 private:
  static const environment& environments_default() {
    std::size_t n;
    return environments(&n)[0];
  }
  static std::string hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%04x", v);
    return b;
  }
  template <class Call>
  static outcome run(const environment& e, const char* function, const long double& x, const long double* y,
                     Call call) {
    outcome o;
    note_call(function, e, &x, y);
    enter(e);
    o.r = with_errno(call, &o.err);
    o.after = read_words();
    leave();
    return o;
  }

  const environment& e_;
  unsigned long long calls_ = 0, faults_ = 0;
};

// Every entry point, the classification exports and gammasgn at x, and the
// two-argument ones at (x, y) for each y given.
void check_all(comparison& c, const long double& x, const std::vector<long double>& ys) {
  std::size_t nu, nb, nc;
  const unary* us = unaries(&nu);
  const binary* bs = binaries(&nb);
  const classifier* cs = classifiers(&nc);
  for (std::size_t i = 0; i < nu; ++i) c.check(us[i].name, x, nullptr, [&] { return us[i].fn(x); });
  for (std::size_t i = 0; i < nc; ++i)
    c.check(cs[i].name, x, nullptr, [&] { return static_cast<long double>(cs[i].fn(x)); });
  c.check("gammasgn", x, nullptr, [&] { return kestrix_gammasgnl(x); });
  for (const long double& y : ys)
    for (std::size_t i = 0; i < nb; ++i) {
      const bool next = std::string(bs[i].name).rfind("next", 0) == 0;
      c.check(bs[i].name, x, &y, [&] { return bs[i].fn(x, y); }, next);
    }
}

TEST(fenv, every_environment_gives_the_default_bits_errno_and_words) {
  report_traps();
  const std::vector<long double> specials = special_arguments();
  std::vector<long double> xs = specials;
  const std::vector<long double> sample = binade_sample(64);
  xs.insert(xs.end(), sample.begin(), sample.end());
  std::size_t ne;
  const environment* es = environments(&ne);
  for (std::size_t k = 1; k < ne; ++k) {
    comparison c(es[k]);
    for (std::size_t i = 0; i < xs.size(); ++i) {
      // y: the specials that decide paths, x itself, and another sample point.
      std::vector<long double> ys = {0.0L, -0.0L, -1.0L, ld_inf(), -ld_inf(), ld_qnan(), xs[i], xs[(i * 7 + 3) % xs.size()]};
      if (i < specials.size()) ys.push_back(ld_snan());
      check_all(c, xs[i], ys);
    }
    EXPECT_EQ(c.faults(), 0u) << es[k].name << ": " << c.faults() << " of " << c.calls() << " calls differ";
  }
}

// Every binade, both signs, in the harshest environment of the table.
TEST(fenv, every_binade_in_the_harshest_environment) {
  report_traps();
  comparison c(harshest_environment());
  const std::vector<long double> xs = binade_sample(1);
  for (std::size_t i = 0; i < xs.size(); ++i) check_all(c, xs[i], {xs[(i * 31 + 17) % xs.size()]});
  EXPECT_EQ(c.faults(), 0u) << c.faults() << " of " << c.calls() << " calls differ";
}

// Calls a one-argument entry point with the caller's status word holding a
// pending exception (its flag set, its mask clear), then reads the status
// word and clears it before any instruction of the unit could trap: the
// argument is copied by integer moves and the call made from here, on a
// stack aligned for it.
struct pending_result {
  long double r;
  std::uint16_t status;
};

pending_result call_with_pending(const void* entry, bool long_double_result, const long double& x,
                                 std::uint16_t pending_flags, std::uint16_t control) {
  struct {
    std::uint16_t control, unused0, status, unused1, tags, unused2;
    std::uint32_t addresses[4];
  } env;
  __asm__ volatile("fnstenv %0" : "=m"(env));
  env.control = control;
  env.status = static_cast<std::uint16_t>((env.status & ~0xffu) | pending_flags | 0x80u);  // error summary
  // What the call needs, at fixed offsets from one pointer kept in r12
  // (callee-saved) across it.
  struct block {
    const void* entry;        // 0
    const long double* x;     // 8
    const void* env;          // 16
    std::uint16_t* status;    // 24
    long double* r;           // 32
    long long_double_result;  // 40
    long integer;             // 48
  };
  pending_result out;
  block b = {entry, &x, &env, &out.status, &out.r, long_double_result ? 1L : 0L, 0};
  __asm__ volatile(
      "mov %[b], %%r12\n\t"
      "mov %%rsp, %%rbx\n\t"
      "sub $256, %%rsp\n\t"  // past the red zone
      "and $-16, %%rsp\n\t"
      "sub $16, %%rsp\n\t"
      "mov 8(%%r12), %%rcx\n\t"
      "mov (%%rcx), %%rax\n\t"
      "mov %%rax, (%%rsp)\n\t"
      "movzwl 8(%%rcx), %%eax\n\t"
      "mov %%rax, 8(%%rsp)\n\t"
      "mov 16(%%r12), %%rcx\n\t"
      "fldenv (%%rcx)\n\t"
      "call *(%%r12)\n\t"
      "mov 24(%%r12), %%rcx\n\t"
      "fnstsw (%%rcx)\n\t"
      "fnclex\n\t"
      "mov %%rax, 48(%%r12)\n\t"
      "cmpq $0, 40(%%r12)\n\t"
      "je 1f\n\t"
      "mov 32(%%r12), %%rcx\n\t"
      "fstpt (%%rcx)\n\t"
      "1:\n\t"
      "mov %%rbx, %%rsp"
      :
      : [b] "r"(&b)
      : "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "r8", "r9", "r10", "r11", "r12", "memory", "cc", "xmm0", "xmm1",
        "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14",
        "xmm15", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
  leave();
  if (!long_double_result) out.r = static_cast<long double>(b.integer);
  return out;
}

// A flag the caller left pending (its exception unmasked) neither traps in
// the guarded entry points nor goes away: the call computes in the default
// environment and returns the default result, and the flag is pending again
// on return, for the caller's next instruction of the unit, as it would be
// without the call. (In an optimised build no instruction of the unit comes
// before the guard; AddressSanitizer moves each argument into a frame of its
// own with an x87 load first, which meets the pending flag, so the sanitized
// build leaves this one test out.)
TEST(fenv, a_pending_exception_stays_the_callers) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an instrumented entry point copies its argument through the unit before the guard";
#endif
  report_traps();
  struct entry {
    const char* name;
    const void* fn;
    bool long_double_result;
    long double x, expected;
  };
  const entry entries[] = {
      {"fpclassify", reinterpret_cast<const void*>(&kestrix::math::tr1::fpclassify<long double>), false, 2.5L,
       static_cast<long double>(FP_NORMAL)},
      {"tgamma", reinterpret_cast<const void*>(&kestrix_tgammal), true, 5.0L, 24.0L},
      {"erfc", reinterpret_cast<const void*>(&kestrix_erfcl), true, 0.0L, 1.0L},
      {"cbrt", reinterpret_cast<const void*>(&kestrix_cbrtl), true, 27.0L, 3.0L},
  };
  // Precision flag pending with its exception unmasked; invalid pending under
  // 53 bits with every exception unmasked.
  const std::uint16_t cases[][2] = {{0x0020, 0x035f}, {0x0001, 0x0240}};
  for (const entry& e : entries)
    for (const auto& c : cases) {
      pending_result p = call_with_pending(e.fn, e.long_double_result, e.x, c[0], c[1]);
      SCOPED_TRACE(std::string(e.name) + " with flags " + std::to_string(c[0]) + " under " + std::to_string(c[1]));
      EXPECT_BITS(p.r, e.expected);
      EXPECT_EQ(p.status & 0xbf, c[0] | 0x80) << "the caller's flag and error summary on return";
    }
}

// Under a caller's directed rounding round's results are the rounded values,
// the halfway cases away from zero, from the binade of 0.5 up (the method's
// steps in floating point run under the library's own rounding).
TEST(fenv, round_under_directed_rounding_at_full_precision_is_exact) {
  struct point {
    long double x, rounded;
  };
  const point points[] = {
      {0.5L, 1.0L},  {-0.5L, -1.0L}, {0.75L, 1.0L},  {-0.75L, -1.0L}, {0.5L - 0x1p-65L, 0.0L},
      {0.25L, 0.0L}, {-0.25L, 0.0L}, {1.5L, 2.0L},   {-2.5L, -3.0L},  {2.5L - 0x1p-62L, 2.0L},
  };
  // 64 bits toward zero, upward, downward.
  for (std::uint16_t cw : {0x0f7f, 0x0b7f, 0x077f}) {
    for (const point& p : points) {
      enter({"directed rounding", cw, mxcsr_default});
      int err;
      long double r = with_errno([&] { return kestrix_roundl(p.x); }, &err);
      leave();
      SCOPED_TRACE("x87 control word " + std::to_string(cw) + ", x = " + describe(p.x));
      EXPECT_BITS(r, p.rounded);
      EXPECT_ERRNO(err, errno_unchanged);
    }
  }
}

// The caller's MXCSR decides the step from a zero: with flush to zero or
// denormals are zero it is LDBL_MIN, else the smallest subnormal. Read on
// every call, so switching back restores the subnormal step.
TEST(fenv, flush_to_zero_or_denormals_are_zero_make_the_step_from_zero_ldbl_min) {
  std::size_t nb;
  const binary* bs = binaries(&nb);
  struct step {
    long double x, y, subnormal_step, flushed_step;
  };
  const long double tm = ld_true_min(), mn = ld_min();
  const step steps[] = {
      {0.0L, 1.0L, tm, mn},
      {-0.0L, 1.0L, tm, mn},
      {0.0L, -1.0L, -tm, -mn},
      {tm, 1.0L, 2 * tm, 2 * tm},         // a nonzero value steps to its neighbour
      {5 * tm, 0.0L, 4 * tm, 4 * tm},
      {mn, 0.0L, mn - tm, mn - tm},       // LDBL_MIN toward zero
      {-mn, 0.0L, -mn + tm, -mn + tm},
      {1.0L, 2.0L, 1 + 0x1p-63L, 1 + 0x1p-63L},  // a normal step does not depend on it
  };
  int live = 0;
  for (std::size_t i = 0; i < nb; ++i) {
    if (std::string(bs[i].name).rfind("next", 0) != 0) continue;
    ++live;
    for (std::uint32_t mode : {0u, mxcsr_ftz, mxcsr_daz, mxcsr_ftz | mxcsr_daz, 0u}) {
      const environment e{"MXCSR mode", x87_default, mxcsr_default | mode};
      for (const step& s : steps) {
        enter(e);
        int err;
        long double r = with_errno([&] { return bs[i].fn(s.x, s.y); }, &err);
        std::uint32_t after = read_words().mxcsr;
        leave();
        SCOPED_TRACE(std::string(bs[i].name) + " mode " + std::to_string(mode) + " x = " + describe(s.x));
        EXPECT_BITS(r, mode ? s.flushed_step : s.subnormal_step);
        EXPECT_ERRNO(err, errno_unchanged);
        EXPECT_EQ(after & (mxcsr_ftz | mxcsr_daz), mode);
      }
    }
  }
  EXPECT_EQ(live, 2) << "nextafter and nexttoward";
}

}  // namespace
}  // namespace kestrix_test
