// Properties every call must satisfy for any argument pattern, checked
// without a reference: the errno a result must come with, the range and
// symmetry of each function, exact stepping and selection, and no signalling
// NaN or unsupported encoding ever produced. The fuzz targets run them on
// mutated patterns; the regression test runs them on the inputs they found.
#ifndef KESTRIX_FUZZ_PROPERTIES_HPP
#define KESTRIX_FUZZ_PROPERTIES_HPP

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <climits>
#include <cstring>

#include "entry_points.hpp"
#include "../tests/support/environments.hpp"

namespace kestrix_harness {

// One broken property: the function, what broke, the arguments, the result
// and errno after the call.
struct violation {
  const char* function;
  const char* what;
  // y is 0 in one-argument reports, except that the symmetry checks store -x there and the result
  // for -x in r.
  long double x, y, r;
  // Equals errno_sentinel when the call wrote nothing; the tr1 value checks pass a plain 0.
  int err;
};

namespace props {

inline bool nan(long double v) { return v != v; }  // unsupported encodings included
inline bool inf(long double v) { return v == __builtin_infl() || v == -__builtin_infl(); }
inline bool finite(long double v) { return !nan(v) && !inf(v); }
// Uses a comparison, so -0 and NaNs come back unchanged with their sign bit.
inline long double mag(long double v) { return v < 0 ? -v : v; }
// Reads the bit itself, which also tells -0 from +0 and gives the sign of a NaN.
inline bool sign(long double v) { return (bits_of(v).se & 0x8000) != 0; }
inline long double flip(long double v) {
  pattern p = bits_of(v);
  return make(static_cast<std::uint16_t>(p.se ^ 0x8000), p.m);
}
// A pseudo-denormal is not counted: the unit reads it with exponent field 1, so its magnitude is
// at least LDBL_MIN.
inline bool subnormal_nonzero(long double v) { return v != 0 && mag(v) < LDBL_MIN; }
inline bool same_or_both_nan(long double a, long double b) { return same_bits(a, b) || (nan(a) && nan(b)); }
// Every domain and pole report returns this one NaN: sign clear, quiet.
inline long double quiet_nan() { return make(0x7fff, integer_bit | quiet_bit); }
// False for a NaN, which differs from itself; true for the infinities.
inline bool integral(long double v) { return __builtin_floorl(v) == v; }

}  // namespace props

// Calls F on every violation found for the one-argument entry points and the
// classification exports at x.
template <class F> void check_unary(long double x, F&& report) {
  using namespace props;
  const bool xn = nan(x);
  std::size_t n;
  const unary* fs = unaries(&n);
  for (std::size_t i = 0; i < n; ++i) {
    const unary& u = fs[i];
    int e;
    // The sentinel preset tells an errno left alone from one the call wrote, even if it wrote 0.
    long double r = with_errno([&] { return u.fn(x); }, &e);
    // Reporting does not end the checks, so one call can give several violations if the callback
    // returns.
    auto fail = [&](const char* what) { report(violation{u.name, what, x, 0, r, e}); };
    if (e != errno_sentinel && e != EDOM && e != ERANGE) fail("errno is neither unchanged, EDOM nor ERANGE");
    if (e == EDOM && !same_bits(r, quiet_nan())) fail("EDOM without the library's quiet NaN");
    if (signalling_nan(r)) fail("result is a signalling NaN");
    if (unsupported(r)) fail("result is an encoding the unit rejects");

    switch (u.how) {
      case path::standard:
        if (nan(r)) {
          // With a NaN argument asinh must set EDOM and erf must stay silent; a NaN made from a
          // number needs EDOM whichever function it is.
          int want = xn ? (u.nan_is_domain_error ? EDOM : errno_sentinel) : EDOM;
          if (e != want) fail(xn ? "NaN argument: wrong errno" : "NaN result of a number without EDOM");
        } else if (inf(r) || subnormal_nonzero(r)) {
          // This holds even where the argument leads straight to such a result: expm1(+inf) is
          // infinite and must carry ERANGE.
          if (e != ERANGE) fail("infinite or subnormal result without ERANGE");
        } else if (r == 0) {
          // Only tgamma's underflow report returns a zero.
          bool underflow = std::strcmp(u.name, "tgamma") == 0 && x <= -20 && e == ERANGE;
          if (e != errno_sentinel && !underflow) fail("zero result with errno set");
        } else if (e != errno_sentinel) {
          fail("normal result with errno set");
        }
        break;
      case path::rounding: {
        bool is_round = std::strcmp(u.name, "round") == 0;
        if (!finite(x)) {
          // NaNs of either sign fail the comparison and so share -LDBL_MAX with -inf.
          long double want = (x == __builtin_infl()) ? LDBL_MAX : -LDBL_MAX;
          if (e != ERANGE || !same_bits(r, want)) fail("non-finite argument: not +-LDBL_MAX with ERANGE");
          break;
        }
        if (e != errno_sentinel) fail("finite argument with errno set");
        if (!integral(r)) fail("result is not integral");
        if (is_round) {
          // A tie passes in either direction here: for 2.5, both 2 and 3 lie exactly 0.5 away.
          if (mag(r - x) > 0.5L) fail("more than 1/2 away from the argument");
          if (r == 0 ? sign(r) : sign(r) != sign(x)) fail("wrong sign (zero results are +0)");
        } else {
          // Two tests are needed: the first rejects -3 for -2.5, the second rejects 1 for 2.5,
          // which is 1.5 short.
          if (mag(r) > mag(x) || mag(x - r) >= 1) fail("not truncated toward zero");
          // Unlike round, a zero result keeps the sign: trunc(-0.3) must be -0.
          if (sign(r) != sign(x)) fail("sign not kept");
        }
        break;
      }
      case path::integer: {
        int re;
        // The library's own round is the reference here; re is separate so that e still holds the
        // errno of the integer call.
        long double rr = with_errno([&] { return kestrix_roundl(x); }, &re);
        // The range is half open because a 64-bit long holds -2^63 but not 2^63.
        bool in_range = finite(x) && rr >= -0x1p63L && rr < 0x1p63L;
        if (in_range) {
          // An integer has no negative zero, so a zero of either sign from round is compared as
          // +0.
          if (e != errno_sentinel || !same_bits(r, rr == 0 ? 0.0L : rr)) fail("in range: not round(x) silently");
        } else {
          // A NaN is not greater than 0 and so expects the lower clamp. 2^63 - 1 needs 63 bits and
          // fits the 64-bit significand exactly.
          long double want = (x > 0) ? 0x1p63L - 1 : -0x1p63L;  // as converted to long double
          if (e != ERANGE || r != want) fail("out of range: not the clamped value with ERANGE");
        }
        break;
      }
      case path::plain:
        if (std::strcmp(u.name, "cbrt") == 0) {
          if (xn) {
            if (!nan(r) || e != EDOM) fail("NaN argument: not a NaN with EDOM");
          } else {
            if (e != errno_sentinel) fail("errno set for a number");
            // Even the smallest subnormal has a cube root far from zero, so a zero or an infinity
            // may come from nothing but the same kind of argument.
            if (nan(r) || sign(r) != sign(x) || (r == 0) != (x == 0) || inf(r) != inf(x))
              fail("sign, zero or infinity not kept");
          }
        } else if (std::strcmp(u.name, "log1p") == 0) {
          // A NaN fails both this comparison and the next, and ends up in the branch that compares
          // with the platform.
          if (x < -1) {
            if (!nan(r) || e != EDOM) fail("x < -1: not a NaN with EDOM");
          } else if (x == -1) {
            if (!same_bits(r, -__builtin_infl()) || e != ERANGE) fail("x = -1: not -inf with ERANGE");
          } else {
            // Every other argument returns the platform's log1pl as it comes
            // back, errno included.
            int pe;
            // Both calls start from the same sentinel, so an errno that neither wrote also
            // compares equal.
            long double pr = with_errno([&] { return __builtin_log1pl(x); }, &pe);
            if (!same_or_both_nan(r, pr)) fail("not the platform's log1pl");
            if (e != pe) fail("errno differs from the platform's log1pl");
          }
        }
        break;
      // No entry of the unaries table has this path; the case completes the switch over the enum.
      case path::selection:
        break;
    }

    // Ranges and symmetries.
    const char* nm = u.name;
    // The bounds are inclusive because rounding reaches them: erf(10) rounds to 1, erfc(-10) to 2
    // and expm1(-100) to -1.
    if (!xn && !nan(r)) {
      if (!std::strcmp(nm, "erf") && !(r >= -1 && r <= 1)) fail("erf outside [-1, 1]");
      if (!std::strcmp(nm, "erfc") && !(r >= 0 && r <= 2)) fail("erfc outside [0, 2]");
      if (!std::strcmp(nm, "acosh") && !(r >= 0)) fail("acosh negative");
      if (!std::strcmp(nm, "expm1") && !(r >= -1)) fail("expm1 below -1");
      if (!std::strcmp(nm, "tgamma") && x > 0 && !(r > 0)) fail("tgamma of a positive argument not positive");
    }
    // The gamma functions are held to this for x > 0 alone, since tgamma answers a pole such as -2
    // with a NaN.
    if (!xn && nan(r)) {
      if (!std::strcmp(nm, "erf") || !std::strcmp(nm, "erfc") || !std::strcmp(nm, "expm1") ||
          !std::strcmp(nm, "asinh") || (!std::strcmp(nm, "lgamma") && x > 0) ||
          (!std::strcmp(nm, "tgamma") && x > 0))
        fail("NaN for an argument in the domain");
    }
    // round is left out because its zeros are +0 on both sides: round(0.3) and round(-0.3) agree
    // in sign, which the flipped comparison would reject.
    bool odd = !std::strcmp(nm, "asinh") || !std::strcmp(nm, "cbrt") || !std::strcmp(nm, "trunc") ||
               (!std::strcmp(nm, "erf") && x != 0) || (!std::strcmp(nm, "atanh") && mag(x) < 0.5L);
    if (odd && !xn) {
      long double minus_x = flip(x);
      int e2;
      long double r2 = with_errno([&] { return u.fn(minus_x); }, &e2);
      // Reported directly instead of through fail, which would carry r and e of the first call.
      if (!same_bits(r2, flip(r))) report(violation{nm, "f(-x) is not -f(x) bit for bit", x, minus_x, r2, e2});
      if (e2 != e) report(violation{nm, "f(-x) and f(x) leave different errno", x, minus_x, r2, e2});
    }
  }

  std::size_t nc;
  const classifier* cs = classifiers(&nc);
  // Indexed by position in the classifiers table, so its size and the indices below must follow
  // any change to that table.
  int got[6];
  for (std::size_t i = 0; i < nc; ++i) {
    // Preset by hand because with_errno returns a long double and these calls return int.
    errno = errno_sentinel;
    got[i] = cs[i].fn(x);
    if (errno != errno_sentinel) report(violation{cs[i].name, "classification wrote errno", x, 0, 0, errno});
  }
  // signbit, fpclassify, isfinite, isinf, isnan, isnormal
  auto cfail = [&](const char* what) { report(violation{"tr1", what, x, 0, 0, 0}); };
  // The comparison is with exactly 0 or 1, so a merely nonzero answer for true would fail.
  if (got[0] != static_cast<int>(sign(x))) cfail("signbit is not the sign bit");
  if (got[4] != static_cast<int>(xn)) cfail("isnan differs from the unit's unordered comparison");
  if (got[3] != static_cast<int>(inf(x))) cfail("isinf differs from |x| == inf");
  if (got[2] != static_cast<int>(finite(x))) cfail("isfinite differs from !isnan && !isinf");
  // Pseudo-denormals count as normal here, since the value the unit reads is at least LDBL_MIN.
  if (got[5] != static_cast<int>(finite(x) && mag(x) >= LDBL_MIN)) cfail("isnormal differs from |x| >= LDBL_MIN");
  if (unsupported(x) && got[1] != FP_NAN) cfail("fpclassify of an unsupported encoding is not FP_NAN");
}

// Calls F on every violation found for the two-argument entry points at
// (x, y).
template <class F> void check_binary(long double x, long double y, F&& report) {
  using namespace props;
  std::size_t n;
  const binary* fs = binaries(&n);
  // These carry nextafter's result to nexttoward's turn, which relies on nextafter coming earlier
  // in the binaries table.
  long double next_r = 0;
  int next_e = 0;
  bool have_next = false;
  for (std::size_t i = 0; i < n; ++i) {
    const binary& b = fs[i];
    int e;
    long double r = with_errno([&] { return b.fn(x, y); }, &e);
    auto fail = [&](const char* what) { report(violation{b.name, what, x, y, r, e}); };
    if (e != errno_sentinel && e != EDOM && e != ERANGE) fail("errno is neither unchanged, EDOM nor ERANGE");
    if (e == EDOM && !same_bits(r, quiet_nan())) fail("EDOM without the library's quiet NaN");
    const char* nm = b.name;

    if (!std::strcmp(nm, "copysign")) {
      // Fields are compared raw because x may be any pattern, signalling NaNs and unsupported
      // encodings included. For the same reason the selection functions leave the loop before the
      // encoding checks further down.
      pattern px = bits_of(x), py = bits_of(y), pr = bits_of(r);
      if (pr.m != px.m || (pr.se & 0x7fff) != (px.se & 0x7fff) || (pr.se & 0x8000) != (py.se & 0x8000))
        fail("not x with the sign bit of y");
      if (e != errno_sentinel) fail("errno written");
      continue;
    }
    if (!std::strcmp(nm, "fmax") || !std::strcmp(nm, "fmin")) {
      // The third letter separates the two names: 'a' in fmax, 'i' in fmin.
      bool is_max = nm[2] == 'a';
      // Two NaNs select y. Equal arguments select x, so fmax(-0, +0) must return -0.
      long double want = nan(x) ? y : nan(y) ? x : is_max ? (x < y ? y : x) : (y < x ? y : x);
      if (!same_bits(r, want)) fail("not the argument the selection picks, bit for bit");
      if (e != errno_sentinel) fail("errno written");
      continue;
    }
    if (signalling_nan(r)) fail("result is a signalling NaN");
    if (unsupported(r)) fail("result is an encoding the unit rejects");

    if (!std::strcmp(nm, "hypot")) {
      // Tested before the NaN case, so an infinity beside a NaN must still give +inf with ERANGE.
      if (inf(x) || inf(y)) {
        if (!same_bits(r, __builtin_infl()) || e != ERANGE) fail("infinite argument: not +inf with ERANGE");
        continue;
      }
      if (nan(x) || nan(y)) {
        if (!nan(r) || e != errno_sentinel) fail("NaN beside a finite argument: not a NaN, silently");
        continue;
      }
      // A finite pair whose hypotenuse exceeds LDBL_MAX is an overflow report.
      if (inf(r) ? e != ERANGE : e != errno_sentinel) fail("errno is not ERANGE exactly for an overflow");
      // Equality is allowed because a tiny second argument rounds away: hypot(1e4000, 1) is
      // 1e4000.
      if (!(r >= mag(x) && r >= mag(y))) fail("smaller than an argument's magnitude");
      if (sign(r)) fail("negative sign");
      // For (3, 4) this calls (4, 3), (-3, 4) and (3, -4), and each must repeat the bits of r.
      for (long double sw : {b.fn(y, x), b.fn(flip(x), y), b.fn(x, flip(y))})
        if (!same_bits(sw, r)) fail("depends on argument order or sign");
      continue;
    }
    // nextafter and nexttoward.
    if (!std::strcmp(nm, "nexttoward")) {
      // Agreement with nextafter stands in for the step checks below, which nexttoward skips.
      if (have_next && (!same_or_both_nan(r, next_r) || e != next_e)) fail("differs from nextafter");
      continue;
    }
    // Saved before the early exits below, so that nexttoward is also compared for NaN, equal and
    // infinite arguments.
    have_next = true;
    next_r = r;
    next_e = e;
    // A NaN in either argument is a domain error.
    if (nan(x) || nan(y)) {
      if (e != EDOM) fail("NaN argument: not a domain error");
      continue;
    }
    if (x == y) {
      // The zeros compare equal, so stepping from -0 towards +0 must return -0, the first
      // argument.
      if (!same_bits(r, x) || e != errno_sentinel) fail("x == y: not x itself, silently");
      continue;
    }
    bool up = x < y;
    // The last finite value in the direction of the step.
    long double top = up ? LDBL_MAX : -LDBL_MAX;
    if (inf(x)) {
      // As y differs from x, the step leads inward: from +inf, up is false and LDBL_MAX is
      // expected.
      if (!same_bits(r, up ? -LDBL_MAX : LDBL_MAX) || e != errno_sentinel) fail("from an infinity: not +-LDBL_MAX");
      continue;
    }
    // With x at LDBL_MAX and y above it, y can be nothing but +inf; the downward case mirrors
    // this.
    if (x == top) {
      if (!same_bits(r, up ? __builtin_infl() : -__builtin_infl()) || e != ERANGE)
        fail("past LDBL_MAX: not the infinity with ERANGE");
      continue;
    }
    if (e != errno_sentinel) fail("errno set for an ordinary step");
    // Ordinals make one rule cover subnormals, exponent changes and zero: from the smallest
    // positive value, ordinal 1, a step down must land on 0.
    if (!finite(r) || ordinal(r) != ordinal(x) + (up ? 1 : -1)) fail("not exactly one representable step");
    // Needs its own test because ordinal places both zeros at 0.
    if (r == 0 && sign(r)) fail("a step onto zero gives -0");
    // ordinal works on the canonical form, so the step test alone would accept this encoding.
    if (pseudo_denormal(r)) fail("result is a pseudo-denormal");
  }
}

// The same calls in the caller's environment e: each must give the bits and
// errno of the default environment (nextafter's step from a zero is LDBL_MIN
// where MXCSR flushes or zeroes denormals) and return with e's control words
// and, where e's x87 word is not the default, the caller's clear x87 flags.
// arity 1: the one-argument entry points, the classification exports and
// gammasgn at x; arity 2: the two-argument ones at (x, y).
template <class F> void check_in_environment(long double x, long double y, int arity, const environment& e,
                                             F&& report) {
  auto compare = [&](const char* name, auto call, bool next_step) {
    int want_e, got_e;
    note_call(name, e, &x, arity == 2 ? &y : nullptr);
    // The reference run comes first, before enter(e), so this function must be called in the
    // default environment.
    long double want = with_errno(call, &want_e);
    enter(e);
    long double got = with_errno(call, &got_e);
    // Read directly after the call and before leave(); the comparisons and any report wait until
    // after it.
    const words after = read_words();
    leave();
    const pattern w = bits_of(want);
    // For nextafter(0, 1) the reference has exponent field 0 and significand 1. It becomes
    // exponent field 1 with just the integer bit set, which is LDBL_MIN, and keeps its sign.
    if (next_step && flushes_denormals(e) && (bits_of(x).se & 0x7fff) == 0 && bits_of(x).m == 0 && w.m == 1 &&
        (w.se & 0x7fff) == 0)
      want = make(static_cast<std::uint16_t>((w.se & 0x8000) | 1), integer_bit);
    auto fail = [&](const char* what) { report(violation{name, what, x, y, got, got_e}); };
    // The environment's name serves as the message, so the report tells where the bits differed.
    if (!same_bits(got, want)) fail(e.name);
    if (got_e != want_e) fail("errno differs from the default environment's");
    if (after.x87 != e.x87) fail("the caller's x87 control word changed");
    // The mask drops the six sticky exception flags: 0x1fa0, with inexact raised, still matches
    // 0x1f80.
    if ((after.mxcsr & 0xffc0) != e.mxcsr) fail("the caller's MXCSR changed");
    // The mask keeps the precision, rounding and exception-mask fields. A word of 0x037f gives
    // 0x033f and skips the flag test; 0x027f gives 0x023f and requires clear flags.
    if ((e.x87 & 0x0f3f) != 0x033f && (after.status & 0xff) != 0) fail("the caller's x87 status flags changed");
  };
  if (arity == 1) {
    std::size_t nu, nc;
    const unary* us = unaries(&nu);
    const classifier* cs = classifiers(&nc);
    for (std::size_t i = 0; i < nu; ++i) compare(us[i].name, [&] { return us[i].fn(x); }, false);
    for (std::size_t i = 0; i < nc; ++i)
      compare(cs[i].name, [&] { return static_cast<long double>(cs[i].fn(x)); }, false);
    // gammasgn is not in the unaries table, so the loop above does not reach it.
    compare("gammasgn", [&] { return kestrix_gammasgnl(x); }, false);
  } else {
    std::size_t nb;
    const binary* bs = binaries(&nb);
    for (std::size_t i = 0; i < nb; ++i)
      compare(bs[i].name, [&] { return bs[i].fn(x, y); }, std::strncmp(bs[i].name, "next", 4) == 0);
  }
}

}  // namespace kestrix_harness

#endif
