// kestrix-math from C++17: the twenty entry points of <kestrix/math.h> under
// their short names in namespace kestrix, and the same functions with the
// report handed back in the result instead of through errno.
//
//   long double y = kestrix::erfc(x);         // as kestrix_erfcl(x): errno as in C
//   auto [v, report] = kestrix::checked::tgamma(-1.0L);
//   // v is the NaN, report is std::errc::argument_out_of_domain, and errno
//   // holds what it held before the call
//
// Everything here is inline over the C entry points: the library exports
// nothing for this header. The short names live in namespace kestrix: a
// qualified call (kestrix::erfc) never meets the <cmath> names, but after
// "using namespace kestrix;" an unqualified erfc(1.0L) beside the global
// ::erfc of <math.h> is ambiguous, as any two libms' names would be.
#ifndef KESTRIX_MATH_HPP
#define KESTRIX_MATH_HPP

#include <cfloat>

#if __cplusplus < 201703L
#error "<kestrix/math.hpp> needs C++17 (-std=c++17); from C++11 on, <kestrix/math.h> declares the entry points"
#elif LDBL_MANT_DIG != 64 || LDBL_MAX_EXP != 16384
#error "<kestrix/math.hpp> needs long double to be the x87 80-bit format (LDBL_MANT_DIG 64, LDBL_MAX_EXP 16384): build without -mlong-double-64 or -mlong-double-128"
#else

#include <kestrix/math.h>

#include <cerrno>
#include <system_error>

namespace kestrix {

// A value with the report of the call that made it: std::errc{} when the
// call reported nothing, std::errc::argument_out_of_domain for EDOM,
// std::errc::result_out_of_range for ERANGE. The value is the one the C
// entry point returns in each case (the NaN of a domain report, the clamped
// integer of a rounding report, ...).
template <class T>
struct [[nodiscard]] result {
  T value;
  std::errc report;
};

inline long double acosh(long double x) noexcept { return ::kestrix_acoshl(x); }
inline long double asinh(long double x) noexcept { return ::kestrix_asinhl(x); }
inline long double atanh(long double x) noexcept { return ::kestrix_atanhl(x); }
inline long double cbrt(long double x) noexcept { return ::kestrix_cbrtl(x); }
inline long double copysign(long double x, long double y) noexcept { return ::kestrix_copysignl(x, y); }
inline long double erf(long double x) noexcept { return ::kestrix_erfl(x); }
inline long double erfc(long double x) noexcept { return ::kestrix_erfcl(x); }
inline long double expm1(long double x) noexcept { return ::kestrix_expm1l(x); }
inline long double fmax(long double x, long double y) noexcept { return ::kestrix_fmaxl(x, y); }
inline long double fmin(long double x, long double y) noexcept { return ::kestrix_fminl(x, y); }
inline long double hypot(long double x, long double y) noexcept { return ::kestrix_hypotl(x, y); }
inline long double lgamma(long double x) noexcept { return ::kestrix_lgammal(x); }
inline long long llround(long double x) noexcept { return ::kestrix_llroundl(x); }
inline long double log1p(long double x) noexcept { return ::kestrix_log1pl(x); }
inline long lround(long double x) noexcept { return ::kestrix_lroundl(x); }
inline long double nextafter(long double x, long double y) noexcept { return ::kestrix_nextafterl(x, y); }
inline long double nexttoward(long double x, long double y) noexcept { return ::kestrix_nexttowardl(x, y); }
inline long double round(long double x) noexcept { return ::kestrix_roundl(x); }
inline long double tgamma(long double x) noexcept { return ::kestrix_tgammal(x); }
inline long double trunc(long double x) noexcept { return ::kestrix_truncl(x); }

// The sign of Gamma(x), +1 or -1, so that gammasgn(x) * exp(lgamma(x)) is
// Gamma(x): +1 for x > 0 and +0, -1 for -0, (-1)^k on the negative axis
// with k the number of poles between x and 0, and NaN at the negative
// integers, at -inf and for a NaN. Exact, from x's bits; errno untouched.
inline long double gammasgn(long double x) noexcept { return ::kestrix_gammasgnl(x); }

namespace checked {
namespace detail {

// The library only ever writes errno, so clearing it first is what tells a
// report from none; the caller's value goes back afterwards, whatever the
// call did. Only EDOM and ERANGE are reports: another value is a side effect
// of the platform under the call (the C++ runtime's guard of a table,
// contended on its first use, can leave EAGAIN from its futex wait).
inline std::errc report_of(int error) noexcept {
  if (error == EDOM) return std::errc::argument_out_of_domain;
  if (error == ERANGE) return std::errc::result_out_of_range;
  return std::errc{};
}

template <auto F, class... Args>
inline auto call(Args... args) noexcept -> result<decltype(F(args...))> {
  const int saved = errno;
  errno = 0;
  const auto value = F(args...);
  const int reported = errno;
  errno = saved;
  return {value, report_of(reported)};
}

}  // namespace detail

[[nodiscard]] inline result<long double> acosh(long double x) noexcept { return detail::call<::kestrix_acoshl>(x); }
[[nodiscard]] inline result<long double> asinh(long double x) noexcept { return detail::call<::kestrix_asinhl>(x); }
[[nodiscard]] inline result<long double> atanh(long double x) noexcept { return detail::call<::kestrix_atanhl>(x); }
[[nodiscard]] inline result<long double> cbrt(long double x) noexcept { return detail::call<::kestrix_cbrtl>(x); }
[[nodiscard]] inline result<long double> copysign(long double x, long double y) noexcept {
  return detail::call<::kestrix_copysignl>(x, y);
}
[[nodiscard]] inline result<long double> erf(long double x) noexcept { return detail::call<::kestrix_erfl>(x); }
[[nodiscard]] inline result<long double> erfc(long double x) noexcept { return detail::call<::kestrix_erfcl>(x); }
[[nodiscard]] inline result<long double> expm1(long double x) noexcept { return detail::call<::kestrix_expm1l>(x); }
[[nodiscard]] inline result<long double> fmax(long double x, long double y) noexcept { return detail::call<::kestrix_fmaxl>(x, y); }
[[nodiscard]] inline result<long double> fmin(long double x, long double y) noexcept { return detail::call<::kestrix_fminl>(x, y); }
[[nodiscard]] inline result<long double> hypot(long double x, long double y) noexcept {
  return detail::call<::kestrix_hypotl>(x, y);
}
[[nodiscard]] inline result<long double> lgamma(long double x) noexcept { return detail::call<::kestrix_lgammal>(x); }
[[nodiscard]] inline result<long long> llround(long double x) noexcept { return detail::call<::kestrix_llroundl>(x); }
[[nodiscard]] inline result<long double> log1p(long double x) noexcept { return detail::call<::kestrix_log1pl>(x); }
[[nodiscard]] inline result<long> lround(long double x) noexcept { return detail::call<::kestrix_lroundl>(x); }
[[nodiscard]] inline result<long double> nextafter(long double x, long double y) noexcept {
  return detail::call<::kestrix_nextafterl>(x, y);
}
[[nodiscard]] inline result<long double> nexttoward(long double x, long double y) noexcept {
  return detail::call<::kestrix_nexttowardl>(x, y);
}
[[nodiscard]] inline result<long double> round(long double x) noexcept { return detail::call<::kestrix_roundl>(x); }
[[nodiscard]] inline result<long double> tgamma(long double x) noexcept { return detail::call<::kestrix_tgammal>(x); }
[[nodiscard]] inline result<long double> trunc(long double x) noexcept { return detail::call<::kestrix_truncl>(x); }

}  // namespace checked
}  // namespace kestrix

#endif  // C++17, x87 long double
#endif  // KESTRIX_MATH_HPP
