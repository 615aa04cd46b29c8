// The caller's floating-point environment, met once at every entry point.
//
// The library's arithmetic is the x87 unit's, written for one control word,
// the default 0x037f: every exception masked, 64-bit precision, round to
// nearest. Its evaluation orders fix every last bit under that word only: a
// caller's 53-bit precision or directed rounding would round each step
// differently (tgamma then loses millions of ulps), an unmasked exception
// would stop the program at an internal overflow or at an ordered comparison
// with a NaN, and a precision-dependent stopping test (cbrt's) need never
// hold.
//
// So every entry point starts with KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT, or,
// where its common path only reads and moves bits (round, lround, llround,
// fmax, fmin, nextafter, nexttoward), takes it where it leaves that path for
// the unit's arithmetic or comparisons: that path then costs nothing, and is
// the same under any environment. Under the default control word the guard
// is one fnstcw, compared with the default;
// the call then runs as it stands and the status flags it raises are the
// caller's, as they always were. Under any other word the entry point calls
// itself once more, out of line, under the default word, and on return the
// caller's control word and x87 status flags are exactly as they were: the
// flags the library raised are dropped, the caller's own kept (one the
// caller left pending with its exception unmasked stays pending, for the
// caller's next x87 instruction, as it would without the call). Results and
// errno are bit for bit those of the default word.
//
// MXCSR, the SSE unit's control and status register, is not read on the way
// in (stmxcsr costs several ns a call here, more than most of the exact
// functions): the library's own code does no SSE floating-point arithmetic
// (a test disassembles it), so the caller's flush-to-zero, denormals-are-zero,
// rounding and exception masks cannot reach its results. Of the platform
// functions it calls only sinl computes in SSE (its argument reduction, for
// arguments beyond pi/4), and that call runs under the default MXCSR
// (with_default_mxcsr below). The one result the caller's MXCSR decides by
// definition, nextafter's step from a zero (LDBL_MIN under flush to zero or
// denormals are zero), reads it where that step is taken.
//
// Inside, below the entry points, the library's own code may therefore
// assume the default x87 control word (0x037f; the unit ignores bits 6, 7 and
// 12, which stay the caller's), and must not use SSE floating-point
// arithmetic, nor call platform code that does, except under
// with_default_mxcsr.
//
// copysign and tr1::signbit have no guard at all, lround and llround none
// either (their reports decide the clamp's sign on the bits too): they only
// move bits (no operation of the unit reads an operand), so no environment
// can change them or trap in them.
#ifndef KESTRIX_MATH_TOOLS_FENV_HPP
#define KESTRIX_MATH_TOOLS_FENV_HPP

#include <cstdint>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {

// x87 control word: exception masks (bits 0-5), precision (8-9), rounding
// (10-11). The default 0x037f has all six masks set, 64 bits (PC = 11) and
// round to nearest (RC = 00).
constexpr std::uint16_t x87_default_control = 0x037f;
constexpr std::uint16_t x87_control_bits = 0x0f3f;
// MXCSR: denormals are zero (bit 6), exception masks (7-12), rounding
// (13-14), flush to zero (15); bits 0-5 are the status flags.
constexpr std::uint32_t mxcsr_default = 0x1f80;
constexpr std::uint32_t mxcsr_control_bits = 0xffc0;
constexpr std::uint32_t mxcsr_ftz_or_daz = 0x8040;

// fnstcw only stores the word: it does not wait for a pending exception, so
// reading is safe whatever the caller left in the status word.
KESTRIX_MATH_FORCEINLINE std::uint16_t x87_control_word() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

KESTRIX_MATH_FORCEINLINE bool x87_default(std::uint16_t cw) {
  return (cw & x87_control_bits) == (x87_default_control & x87_control_bits);
}

// The test at the top of every entry point. The word is stored just below
// the stack pointer, in the red zone, and read back within the one asm
// statement: an entry point then needs no stack frame for it, and one whose
// work ends in a platform call (log1p) keeps its tail jump. At the top of an
// entry point nothing of the compiler's lives in the red zone yet. The
// memory clobber keeps every load of an argument after the test: an x87
// load would meet a caller's pending unmasked exception in the library.
KESTRIX_MATH_FORCEINLINE bool default_environment() {
  unsigned cw;
  __asm__ volatile("fnstcw -2(%%rsp)\n\tmovzwl -2(%%rsp), %0" : "=r"(cw) : : "memory");
  return x87_default(static_cast<std::uint16_t>(cw));
}

KESTRIX_MATH_FORCEINLINE std::uint32_t mxcsr() {
  std::uint32_t m;
  __asm__ volatile("stmxcsr %0" : "=m"(m));
  return m;
}

namespace detail {

// The x87 environment as fnstenv stores it in 32-bit protected mode form:
// control word, status word, tag word, then the last instruction's and
// operand's addresses, each field in 4 bytes.
struct x87_environment {
  std::uint16_t control, unused0, status, unused1, tags, unused2;
  std::uint32_t addresses[4];
};

// Status word bits that are the caller's: the exception flags (0-5), stack
// fault (6), error summary (7), the condition codes (8-10, 14) and busy
// (15). TOP (11-13) is the unit's stack position now, not the caller's.
constexpr std::uint16_t x87_top_bits = 0x3800;

// The caller's control word and status word (TOP aside) back in the unit.
// fldenv is the only way to write the status word; the image is the unit's
// own of this moment (its tags and stack position), with the caller's two
// words put in. With the result in st(0) (the value the function returns)
// the image is taken with it in place, and after fldenv no instruction of
// the unit runs here: a caller's pending unmasked exception, set again, is
// met in the caller's code, not in the library's.
#define KESTRIX_MATH_RESTORE_X87(...)                                                            \
  x87_environment now;                                                                           \
  unsigned scratch;                                                                              \
  const unsigned caller_status = status & static_cast<std::uint16_t>(~x87_top_bits);             \
  __asm__ volatile(                                                                              \
      "fnstenv %[now]\n\t"                                                                       \
      "movzwl %[now_status], %[s]\n\t"                                                           \
      "andl %[top], %[s]\n\t"                                                                    \
      "orl %[caller_status], %[s]\n\t"                                                           \
      "movw %w[s], %[now_status]\n\t"                                                            \
      "movw %[control], %[now_control]\n\t"                                                      \
      "fldenv %[now]"                                                                            \
      : [now] "+m"(now), [now_status] "+m"(now.status), [now_control] "+m"(now.control),         \
        [s] "=&r"(scratch) __VA_ARGS__                                                           \
      : [top] "i"(x87_top_bits), [caller_status] "r"(caller_status), [control] "r"(control)      \
      : "memory")

template <class R> struct x87_restorer {
  static KESTRIX_MATH_FORCEINLINE void restore(R*, std::uint16_t control, std::uint16_t status) {
    KESTRIX_MATH_RESTORE_X87();  // an integer result: the stack is empty
  }
};
template <> struct x87_restorer<long double> {
  static KESTRIX_MATH_FORCEINLINE void restore(long double* r, std::uint16_t control, std::uint16_t status) {
    KESTRIX_MATH_RESTORE_X87(, "+t"(*r));
  }
};
#undef KESTRIX_MATH_RESTORE_X87

}  // namespace detail

// The entry point again, under the default control word; then the caller's
// back. Out of line and opaque to the optimiser (noipa): one copy per
// signature, never a copy of an entry point's computation. The arguments
// come by reference, where the caller put them: copying a long double here
// would be an x87 load, which meets a pending unmasked exception before it
// is saved.
#if defined(__clang__)
#define KESTRIX_MATH_OPAQUE __attribute__((noinline, cold))  // clang has no noipa; its IPA keeps the copy one
#else
#define KESTRIX_MATH_OPAQUE __attribute__((noipa, cold))
#endif
template <class R, class... A>
KESTRIX_MATH_OPAQUE R call_in_default_environment(R (*entry)(A...), const A&... a) {
  const std::uint16_t control = x87_control_word();
  std::uint16_t status;
  __asm__ volatile("fnstsw %0" : "=m"(status));
  __asm__ volatile("fnclex" ::: "memory");
  __asm__ volatile("fldcw %0" : : "m"(x87_default_control) : "memory");
  R r = entry(a...);
  if (KESTRIX_MATH_LIKELY((status & 0xff) == 0)) {
    // The caller's flags were clear: clearing the library's and loading the
    // caller's word puts everything back, without the unit's whole state
    // stored and loaded (with nothing pending no later instruction traps).
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control) : "memory");
  } else {
    detail::x87_restorer<R>::restore(&r, control, status);
  }
  return r;
}

// The entry point's way there: its arguments passed on by value, copied from
// its own slots by integer moves (no x87 load), so that the entry point
// itself never takes their address. An entry point whose argument's address
// escapes can make no tail call, and log1p's ends in one to the platform.
template <class R, class... A>
__attribute__((noinline, cold)) R call_in_default_environment_by_value(R (*entry)(A...), A... a) {
  return call_in_default_environment(entry, a...);
}

// The arguments held in their slots up to the test: no x87 load of one is
// moved above it (an argument whose address is not taken is the compiler's
// to load where it likes).
template <class T> KESTRIX_MATH_FORCEINLINE void hold_in_memory_one(T& a) { __asm__ volatile("" : "+m"(a)); }
template <class... A> KESTRIX_MATH_FORCEINLINE void hold_in_memory(A&... a) { (hold_in_memory_one(a), ...); }

// f() under the default MXCSR, and the caller's back, flags included: for a
// platform call that computes in SSE. The caller's own MXCSR runs it as it
// stands.
template <class F> KESTRIX_MATH_FORCEINLINE auto with_default_mxcsr(F f) -> decltype(f()) {
  const std::uint32_t caller = mxcsr();
  if (KESTRIX_MATH_LIKELY((caller & mxcsr_control_bits) == mxcsr_default)) return f();
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_default) : "memory");
  const auto r = f();
  __asm__ volatile("ldmxcsr %0" : : "m"(caller) : "memory");
  return r;
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

// The first statement of every entry point but copysign: under the default
// control word nothing, under any other the whole call made again under the
// default one and returned from here. entry is the entry point itself, the
// rest its arguments.
#if defined(KESTRIX_MATH_WITHOUT_ENVIRONMENT_GUARD)
// A build that measures what the guard costs (CMake's
// KESTRIX_MATH_ENVIRONMENT_GUARD=OFF): the caller's environment as it is.
#define KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(entry, ...)
#define KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT_TAIL(entry, ...)
#else
#define KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT(entry, ...)                          \
  ::kestrix::math::tools::hold_in_memory(__VA_ARGS__);                           \
  KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT_TAIL(entry, __VA_ARGS__)

// The same test for an entry point whose common path reads its arguments as
// integers only and ends in a tail call (log1p): held in memory, an argument
// would be addressable, which rules the tail call out.
#define KESTRIX_MATH_IN_DEFAULT_ENVIRONMENT_TAIL(entry, ...)                     \
  if (KESTRIX_MATH_UNLIKELY(!::kestrix::math::tools::default_environment())) \
  return ::kestrix::math::tools::call_in_default_environment_by_value(entry, __VA_ARGS__)

#endif

#endif
