// Raise operations and the final result check.
//
// Every report of the library goes through one of the raise operations below;
// they are the only code that writes errno. Under errno_on_error the
// function-name template, the message and the target value travel with the
// report and are never formatted or shown.
//
//   report      errno   value returned
//   domain      EDOM    quiet NaN (sign clear)
//   pole        EDOM    quiet NaN (the domain action)
//   overflow    ERANGE  +inf, whatever the sign of the true result
//   underflow   ERANGE  +0
//   denorm      ERANGE  the value unchanged
//   rounding    ERANGE  target max if value > 0, else target min (NaN gives min)
#ifndef KESTRIX_MATH_POLICIES_ERROR_HANDLING_HPP
#define KESTRIX_MATH_POLICIES_ERROR_HANDLING_HPP

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <type_traits>

#include <kestrix/math/policies/policy.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace policies {
namespace detail {

// The quiet NaN of long double: sign clear, exponent all ones, integer and
// quiet bits set (0x7fff:c000000000000000).
KESTRIX_MATH_FORCEINLINE long double quiet_nan() { return __builtin_nanl(""); }

// errno of the calling thread, written without a call into the C library.
// errno is a thread-local variable of the C library, which keeps it in its
// static TLS block: at one offset from the thread pointer, the same in every
// thread (the x86-64 ABI keeps the thread pointer itself at %fs:0). The
// address of errno taken once, at the first report of the process, gives
// that offset; every report then writes at the thread pointer plus it. The
// library keeps nothing thread-local of its own, so it has no TLS model to
// choose and claims no static TLS space when it is loaded by dlopen, and it
// uses no symbol of the C library but __errno_location. The offset is never
// 0 (the ABI keeps the thread pointer there), which marks it not yet taken;
// threads that take it at once store the same value.
inline std::atomic<std::ptrdiff_t> errno_offset{0};

KESTRIX_MATH_FORCEINLINE char* thread_pointer() {
  char* tp;
  __asm__("mov %%fs:0, %0" : "=r"(tp));
  return tp;
}

KESTRIX_MATH_COLD inline std::ptrdiff_t take_errno_offset() {
  const std::ptrdiff_t offset = reinterpret_cast<char*>(&errno) - thread_pointer();
  errno_offset.store(offset, std::memory_order_relaxed);
  return offset;
}

KESTRIX_MATH_FORCEINLINE int* errno_address() {
  std::ptrdiff_t offset = errno_offset.load(std::memory_order_relaxed);
  if (KESTRIX_MATH_UNLIKELY(offset == 0)) offset = take_errno_offset();
  return reinterpret_cast<int*>(thread_pointer() + offset);
}

// The one store of every report.
KESTRIX_MATH_FORCEINLINE void set_errno(int code) { *errno_address() = code; }

// if_true where c holds, else if_false, by a conditional move: for choices as
// unpredictable as the arguments, which the compiler would otherwise make a
// branch of.
template <class U> KESTRIX_MATH_FORCEINLINE U pick(bool c, U if_true, U if_false) {
  static_assert(sizeof(U) == 8, "a 64-bit register");
  __asm__("test %2, %2\n\tcmovne %1, %0" : "+r"(if_false) : "r"(if_true), "r"(c) : "cc");
  return if_false;
}

// errno = code where report holds, and otherwise the same store into a slot
// of our own, so that errno is untouched: the store's target is picked, not
// branched to. Nothing is done, and false returned, while errno's offset is
// not yet taken: the caller then reports the ordinary way (set_errno, which
// takes it), so that this path needs no call and keeps no register.
KESTRIX_MATH_FORCEINLINE bool set_errno_if(bool report, int code) {
  const std::ptrdiff_t offset = errno_offset.load(std::memory_order_relaxed);
  if (KESTRIX_MATH_UNLIKELY(offset == 0)) return false;
  int unreported;
  *pick(report, reinterpret_cast<int*>(thread_pointer() + offset), &unreported) = code;
  return true;
}

// The actions, one per category, with the category setting last. The report
// paths are cold: errno is written nowhere on a hot path, but by the
// rounding report made or not by a pick (raise_rounding_error_if below).
template <class T>
KESTRIX_MATH_COLD T raise_domain_error(const char*, const char*, const T&,
                                       const domain_error<errno_on_error>&) {
  set_errno(EDOM);
  return quiet_nan();
}

template <class T>
KESTRIX_MATH_COLD T raise_pole_error(const char* function, const char* message, const T& val,
                                     const pole_error<errno_on_error>&) {
  return raise_domain_error(function, message, val, domain_error<errno_on_error>());
}

template <class T>
KESTRIX_MATH_COLD T raise_overflow_error(const char*, const char*, const overflow_error<errno_on_error>&) {
  set_errno(ERANGE);
  return std::numeric_limits<T>::infinity();
}

template <class T>
KESTRIX_MATH_COLD T raise_underflow_error(const char*, const char*, const underflow_error<errno_on_error>&) {
  set_errno(ERANGE);
  return T(0);
}

template <class T>
KESTRIX_MATH_COLD T raise_denorm_error(const char*, const char*, const T& val,
                                       const denorm_error<errno_on_error>&) {
  set_errno(ERANGE);
  return val;
}

// val > 0, decided on the bits as the unit's ordered comparison decides it:
// the sign clear and the value neither zero nor unordered (a NaN, or an
// encoding the unit rejects, whose integer bit is clear under a nonzero
// field). No operation of the unit: lround and llround, which reach the
// report from their paths on the bits alone, then need no guard of the
// caller's environment (an ordered comparison with a NaN raises invalid,
// which traps where the caller unmasked it). No branch either: the clamp
// of a report made or not without one is as unpredictable as the value.
KESTRIX_MATH_FORCEINLINE bool above_zero_on_bits(const long double& val) {
  const std::uint64_t m = tools::significand_bits(val);
  const unsigned se = tools::sign_exponent_bits(val);
  const unsigned field = se & 0x7fff;
  const bool negative = (se & 0x8000) != 0;
  const bool nonzero = m != 0;
  // A nonzero field needs the integer bit; field 0 is a subnormal.
  const bool valid = ((m & tools::integer_bit) != 0) | (field == 0);
  // Field 0x7fff is ordered for an infinity alone: the integer bit and
  // nothing beside it.
  const bool not_nan = (field != 0x7fff) | ((m << 1) == 0);
  return (!negative) & nonzero & valid & not_nan;
}

// Integer targets: the type's maximum for a value above zero, else its
// minimum (the maximum plus one, in two's complement). A long double target:
// +-LDBL_MAX likewise. A NaN is not above zero.
template <class TargetType, class T> KESTRIX_MATH_FORCEINLINE TargetType rounding_clamp(const T& val) {
  const bool above_zero = above_zero_on_bits(val);
  if constexpr (std::numeric_limits<TargetType>::is_integer) {
    typedef typename std::make_unsigned<TargetType>::type U;
    return static_cast<TargetType>(static_cast<U>((std::numeric_limits<TargetType>::max)()) + !above_zero);
  } else {
    return above_zero ? (std::numeric_limits<TargetType>::max)() : -(std::numeric_limits<TargetType>::max)();
  }
}

template <class T, class TargetType>
KESTRIX_MATH_COLD TargetType raise_rounding_error(const char*, const char*, const T& val, const TargetType&,
                                                  const rounding_error<errno_on_error>&) {
  set_errno(ERANGE);
  return rounding_clamp<TargetType>(val);
}

// The rounding action where report holds, and otherwise errno untouched and
// unreported as the result, with no branch on report: for the integer
// rounding of arguments whose range is as unpredictable as their values.
// Writes the result and returns true, or returns false, having done nothing,
// before the first report of the process (set_errno_if).
template <class T, class TargetType>
KESTRIX_MATH_FORCEINLINE bool raise_rounding_error_if(bool report, const char*, const char*, const T& val,
                                                      const TargetType& unreported, TargetType* result,
                                                      const rounding_error<errno_on_error>&) {
  static_assert(std::numeric_limits<TargetType>::is_integer && sizeof(TargetType) == 8, "a 64-bit integer target");
  if (!set_errno_if(report, ERANGE)) return false;
  *result = pick(report, rounding_clamp<TargetType>(val), unreported);
  return true;
}

template <class R, class T, class Policy>
KESTRIX_MATH_FORCEINLINE bool check_overflow(T val, R* result, const char* function, const Policy&) {
  if (KESTRIX_MATH_UNLIKELY(__builtin_fabsl(val) > tools::max_value<R>())) {
    // The report's +inf, negated for -inf: the infinity keeps its sign. Not
    // "*result = val", which the compiler merges with the unreported return
    // of val below; the merged block then follows a cold call, and GCC counts
    // the whole standard path, of every family, as never executed.
    *result = raise_overflow_error<R>(function, nullptr, typename Policy::overflow_error_type());
    if (val < 0) *result = -*result;
    return true;
  }
  return false;
}

// With R equal to T a nonzero value never becomes zero in the conversion, so
// this check never fires in this library; it stays for the order of checks.
template <class R, class T, class Policy>
KESTRIX_MATH_FORCEINLINE bool check_underflow(T val, R* result, const char* function, const Policy&) {
  if (KESTRIX_MATH_UNLIKELY(val != 0 && static_cast<R>(val) == 0)) {
    *result = raise_underflow_error<R>(function, nullptr, typename Policy::underflow_error_type());
    return true;
  }
  return false;
}

template <class R, class T, class Policy>
KESTRIX_MATH_FORCEINLINE bool check_denorm(T val, R* result, const char* function, const Policy&) {
  if (KESTRIX_MATH_UNLIKELY(__builtin_fabsl(val) < tools::min_value<R>() && val != 0)) {
    *result = raise_denorm_error<R>(function, nullptr, static_cast<R>(val), typename Policy::denorm_error_type());
    return true;
  }
  return false;
}

}  // namespace detail

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T raise_domain_error(const char* function, const char* message, const T& val,
                                              const Policy&) {
  if (message == nullptr) message = "Domain Error evaluating function at %1%";
  return detail::raise_domain_error(function, message, val, typename Policy::domain_error_type());
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T raise_pole_error(const char* function, const char* message, const T& val,
                                            const Policy&) {
  if (message == nullptr) message = "Evaluation of function at pole %1%";
  return detail::raise_pole_error(function, message, val, typename Policy::pole_error_type());
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T raise_overflow_error(const char* function, const char* message, const Policy&) {
  if (message == nullptr) message = "Overflow Error";
  return detail::raise_overflow_error<T>(function, message, typename Policy::overflow_error_type());
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T raise_underflow_error(const char* function, const char* message, const Policy&) {
  if (message == nullptr) message = "Underflow Error";
  return detail::raise_underflow_error<T>(function, message, typename Policy::underflow_error_type());
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T raise_denorm_error(const char* function, const char* message, const T& val,
                                              const Policy&) {
  if (message == nullptr) message = "Denorm Error";
  return detail::raise_denorm_error(function, message, val, typename Policy::denorm_error_type());
}

template <class T, class TargetType, class Policy>
KESTRIX_MATH_FORCEINLINE TargetType raise_rounding_error(const char* function, const char* message, const T& val,
                                                         const TargetType& target, const Policy&) {
  if (message == nullptr) message = "Value %1% can not be represented in the target integer type.";
  return detail::raise_rounding_error(function, message, val, target, typename Policy::rounding_error_type());
}

// The rounding report made where report holds; where it does not, errno is
// left alone and unreported is the result. Neither is chosen by a branch.
// False, with nothing done, before the first report of the process: the
// caller then makes its report, or not, with raise_rounding_error.
template <class T, class TargetType, class Policy>
KESTRIX_MATH_FORCEINLINE bool raise_rounding_error_if(bool report, const char* function, const char* message,
                                                      const T& val, const TargetType& unreported,
                                                      TargetType* result, const Policy&) {
  if (message == nullptr) message = "Value %1% can not be represented in the target integer type.";
  return detail::raise_rounding_error_if(report, function, message, val, unreported, result,
                                         typename Policy::rounding_error_type());
}

// Final result check of the standard call path: an infinite result is
// reported as an overflow (ERANGE, sign kept), a nonzero subnormal one as a
// denormal result (ERANGE, value kept). NaNs, zeros and normal values pass
// without a report; at most one report is made.
//
// The common result is normal: one range test on its magnitude passes it
// through, and everything outside [LDBL_MIN, LDBL_MAX] (zeros, subnormals,
// infinities, NaNs, which fail a comparison) takes the checks in their
// order, out of line. The upper end is tested as |v| < inf, the same test
// for every value: infinity is a 4-byte constant, where LDBL_MAX takes a
// 10-byte load, several times dearer on these machines (the optimiser would
// turn the test back into |v| <= LDBL_MAX, hence opaque). (The unit's own
// class of v, fxam, would need no constant at all, but reading it, fnstsw,
// holds back the x87 work of the code after the call, and costs short
// functions more than the loads.)
namespace detail {
template <class R, class Policy, class T>
KESTRIX_MATH_COLD R checked_narrowing_cast_rare(T val, const char* function) {
  R result = 0;
  if (check_overflow<R>(val, &result, function, Policy())) return result;
  if (check_underflow<R>(val, &result, function, Policy())) return result;
  if (check_denorm<R>(val, &result, function, Policy())) return result;
  return static_cast<R>(val);
}
}  // namespace detail

template <class R, class Policy, class T>
KESTRIX_MATH_FORCEINLINE R checked_narrowing_cast(T val, const char* function) {
  const T a = __builtin_fabsl(val);
  if (KESTRIX_MATH_LIKELY(a >= tools::min_value<R>() && a < tools::opaque(std::numeric_limits<R>::infinity())))
    return static_cast<R>(val);
  return detail::checked_narrowing_cast_rare<R, Policy>(val, function);
}

}  // namespace policies
}  // namespace math
}  // namespace kestrix

#endif
