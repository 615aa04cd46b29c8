// The platform's transcendental functions (expl, logl, log1pl, powl, sinl),
// called with their arguments written by integer stores.
//
// A long double argument travels in memory, in a 16-byte stack slot. A value
// the x87 unit computed leaves it by a 10-byte store (fstpt), and glibc's
// functions read their slot back with 8-byte integer loads, the upper one
// overlapping the store only in part: such a load cannot take its data from
// the pending store and waits until the store retires. Measured alone on
// these machines, expl costs about 40 ns with its argument written by integer
// stores and 60 ns with it written by fstpt; sinl pays about 10 ns more, logl
// and log1pl about 4 ns.
//
// Here every platform call's argument is read where it lies with loads the
// store covers whole (the significand's 8 bytes and the sign and exponent's
// 2 bytes), and written into the callee's slot with two 8-byte integer
// stores, which its loads take at once. An argument already in memory (an
// entry point's own argument, in the slot its caller wrote) is copied without
// passing through the x87 unit at all; a value computed in the unit is stored
// once, into our own frame, and read back by those two loads. On these
// machines they too wait for that store to retire (no load takes its data
// from a 10-byte store), but once, in our frame, before the call: the
// callee's own loads then find integer stores. Where arithmetic that the
// value does not need follows, slot_now takes the words before it.
//
// The stores are the calling convention's own: the platform function is
// declared here as taking six integer arguments, which travel in registers
// and which it ignores, and then one 8-byte integer per half of each long
// double slot, which travel on the stack exactly where its long double
// arguments lie. The callee, its result in st(0), its errno and every bit of
// its argument are those of the ordinary call; only the stores differ. The
// symbols are the platform's own, so the calls bind (and interpose) as any
// call to expl does.
#ifndef KESTRIX_MATH_TOOLS_PLATFORM_HPP
#define KESTRIX_MATH_TOOLS_PLATFORM_HPP

#include <math.h>

#include <cstdint>

#include <kestrix/math/tools/config.hpp>

namespace kestrix {
namespace math {
namespace tools {
namespace detail {

typedef std::uint64_t platform_word;

// The two halves of a slot holding x: its significand, and its sign and
// exponent zero-extended (the slot's padding is the callee's to ignore).
// Each load lies within the 10 bytes an fstpt writes.
struct platform_slot {
  platform_word m, se;
};

// The sign and exponent word read through a type that may alias the long
// double: through a plain std::uint16_t the compiler may take a store to x
// (a new value in the same slot) as leaving that word unchanged, and read
// an earlier one (a loop that formed z - 1, z - 2, ... in one slot passed
// the first exponent word on with every later significand).
typedef std::uint16_t __attribute__((may_alias)) aliasing_word;

KESTRIX_MATH_FORCEINLINE platform_slot slot_of(const long double& x) {
  platform_slot s;
  unsigned se;
  __asm__("movq %1, %0" : "=r"(s.m) : "m"(x));
  __asm__("movzwl %1, %0" : "=r"(se) : "m"(reinterpret_cast<const aliasing_word*>(&x)[4]));
  s.se = se;
  return s;
}

// The slot of a value just computed, taken here: its 10-byte store and the
// two loads of its words are made at this point of the program, not where a
// later call needs them. Such a load waits until the store retires, and a
// store retires only after every older instruction: taken before a long
// stretch of arithmetic that the value does not depend on (a Lanczos sum),
// the store retires with the few operations that formed the value, and the
// call after that arithmetic finds its words in registers instead of waiting
// for all of it to retire. The empty volatile statement holds the words in
// registers at this point and keeps the compiler from moving the loads to
// their use.
KESTRIX_MATH_FORCEINLINE platform_slot slot_now(const long double& x) {
  platform_slot s = slot_of(x);
  __asm__ volatile("" : "+r"(s.m), "+r"(s.se));
  return s;
}

}  // namespace detail

// The register arguments repeat the slot's words: the callee never reads
// them, and registers that already hold a value cost no move to fill. A
// caller may take the slot's words itself (slot_of), where its argument
// still lies as its own caller wrote it, before any arithmetic loads it.
#define KESTRIX_MATH_PLATFORM_UNARY(name)                                                         \
  namespace detail {                                                                              \
  extern "C" long double kestrix_math_platform_##name(platform_word, platform_word, platform_word, \
                                                      platform_word, platform_word, platform_word, \
                                                      platform_word m, platform_word se)          \
      __asm__(#name);                                                                             \
  }                                                                                               \
  KESTRIX_MATH_FORCEINLINE long double platform_##name(const detail::platform_slot& s) {          \
    return detail::kestrix_math_platform_##name(s.m, s.se, s.m, s.se, s.m, s.se, s.m, s.se);      \
  }                                                                                               \
  KESTRIX_MATH_FORCEINLINE long double platform_##name(const long double& x) {                    \
    return platform_##name(detail::slot_of(x));                                                   \
  }

KESTRIX_MATH_PLATFORM_UNARY(expl)
KESTRIX_MATH_PLATFORM_UNARY(logl)
KESTRIX_MATH_PLATFORM_UNARY(log1pl)
KESTRIX_MATH_PLATFORM_UNARY(sinl)
#undef KESTRIX_MATH_PLATFORM_UNARY

// logl and log1pl of a value the unit has just computed go by the ordinary
// call. These two read their slot with one 10-byte load (fldt), which no
// store forwards to: the ordinary call's fstpt straight into their slot makes
// that load wait for the one store to retire, where storing the value in our
// frame and copying its words makes our own loads wait for it and then the
// callee's load wait for the copies. Measured here on dependent calls: logl
// 8 %, log1pl 2-6 % faster the ordinary way; expl, whose wrapper reads its
// slot with two 8-byte loads, 13 % faster by the copy. Words already in
// memory (an entry point's argument) still go by the copy, with no 10-byte
// store at all.
KESTRIX_MATH_FORCEINLINE long double platform_logl_of_computed(long double v) { return ::logl(v); }
KESTRIX_MATH_FORCEINLINE long double platform_log1pl_of_computed(long double v) { return ::log1pl(v); }

namespace detail {
extern "C" long double kestrix_math_platform_powl(platform_word, platform_word, platform_word, platform_word,
                                                  platform_word, platform_word, platform_word mx,
                                                  platform_word sex, platform_word my,
                                                  platform_word sey) __asm__("powl");
}

KESTRIX_MATH_FORCEINLINE long double platform_powl(const long double& x, const long double& y) {
  const detail::platform_slot a = detail::slot_of(x);
  const detail::platform_slot b = detail::slot_of(y);
  return detail::kestrix_math_platform_powl(a.m, a.se, a.m, a.se, a.m, a.se, a.m, a.se, b.m, b.se);
}

}  // namespace tools
}  // namespace math
}  // namespace kestrix

#endif
