// Error function erf(z) = (2/sqrt(pi)) * integral_0^z e^(-t^2) dt and its
// complement erfc(z) = 1 - erf(z).
//
// One routine serves both: erf_imp(z, invert) returns erfc(z) when invert is
// set, erf(z) otherwise. A negative z is reflected first:
//   erf(z)  = -erf(-z)
//   erfc(z) = 2 - erfc(-z)     for z < -0.5
//   erfc(z) = 1 + erf(-z)      for -0.5 <= z < 0
// On z >= 0 it computes erf below 0.5 and erfc from 0.5 upward, and takes the
// complement 1 - r at the end when the other function was asked for:
//   0 < z < 1e-10      erf = z*1.125 + z*c, c = 2/sqrt(pi) - 1.125
//   [1e-10, 0.5)       erf = z*(Y + P(z^2)/Q(z^2))                  6/6 terms
//   [0.5, 1.5)         erfc = (Y + P(z-0.5)/Q(z-0.5)) e^(-z^2)/z    8/7 terms
//   [1.5, 2.5)         erfc = (Y + P(z-1.5)/Q(z-1.5)) e^(-z^2)/z    7/7 terms
//   [2.5, 4.5)         erfc = (Y + P(z-3.5)/Q(z-3.5)) e^(-z^2)/z    7/7 terms
//   [4.5, limit)       erfc = (Y + P(1/z)/Q(1/z)) e^(-z^2)/z        9/9 terms
//   z >= limit         erfc = 0
// Each Y is exact in single precision and carries the leading part of the
// interval's value, so the rational part is a small correction to it. The
// limit is 6.400000095367431640625 (6.4f) when erf is wanted, above which erf
// rounds to 1, and 110 when erfc is wanted, above which it underflows to 0.
// Accuracy reached: about 2.6 ulp for erf, 3.8 ulp for erfc.
//
// Reports, through the final result check only: a nonzero subnormal result is
// a denormal result (ERANGE, value kept): erf of |z| below about
// LDBL_MIN*sqrt(pi)/2, and erfc in a narrow band of z between 106 and 107.
// Zero results are not reported. A NaN argument returns a NaN and leaves
// errno alone.
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_ERF_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_ERF_HPP

#include <math.h>

#include <type_traits>

#include <kestrix/math/policies/error_handling.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/platform.hpp>
#include <kestrix/math/tools/rational.hpp>
#include <kestrix/math/tools/x87_bits.hpp>

namespace kestrix {
namespace math {
namespace detail {

// e^(-s) rounds to +0 once it is below half the smallest subnormal, 2^-16446,
// that is for s > 16446 ln 2 = 11399.49853148886055867...; the largest long
// double not above that is 0xb.21dfe7f09e2baa9p+10 = 11399.49853148886055809...
// The platform's expl agrees (expl(-s) is nonzero up to it and +0 beyond), but
// sets ERANGE when it returns that zero, so the zero is formed here instead.
constexpr long double erfc_exp_zero_above = 0xb.21dfe7f09e2baa9p+10L;

// The same bound as a key of its words (tools::value_key): for positive
// values the keys order as the values do.
constexpr tools::value_key_type erfc_exp_zero_above_key = tools::value_key(erfc_exp_zero_above);

// e^(-z^2)/z for z >= 0.5. Forming s = z*z rounds away up to half an ulp of
// z^2, which e^(-s) would turn into a relative error growing with z^2; the
// split recovers it: with h = z cut to its leading 32 significant bits and
// l = z - h (at most 32 bits), h*h, (h+h)*l, l*l and h*h - s are exact, and
// e = ((h*h - s) + (h+h)*l) + l*l is z^2 - s. factor = (expl(-s) * expl(-e))
// / z, in that order.
//
// Both exponentials' arguments are formed here on z's bits, as integers,
// not in the x87 unit: a value the unit computes reaches a platform call's
// argument slot only through a 10-byte store, and on these machines no
// later load takes its data from such a store; it waits until the store
// retires, that is until every older instruction has (a previous call's
// whole expl chain included). The integer steps give the unit's bits. With
// z = m 2^(k-63), m the 64-bit significand, H and L its upper and lower 32
// bits, and values counted in units u = 2^(2(k-63)) (all integers there):
//   z^2 = m^2 = H^2 2^64 + 2HL 2^32 + L^2, 2^126 <= m^2 < 2^128;
//   s   = m^2 rounded to 64 significant bits, to nearest, ties to even (the
//         unit's rounding); d = s - m^2, |d| <= 2^63;
//   (h*h - s) + (h+h)*l = -(L^2 + d) = H^2 2^64 + 2HL 2^32 - s, a multiple
//         of 2^33 below 2^65 in magnitude: at most 32 significant bits, so
//         this sum is exact too, and so is its sum with l*l, |d| <= 2^63;
//   e   = -d exactly, +0 when d = 0 (the unit's sum of two opposite values),
//         so that -e is d, or -0.
// The caller's z is the positive normal value of these bits (z >= 0.5 passed
// an ordered comparison, so its encoding is a valid operand).
struct erfc_exp_arguments {
  tools::detail::platform_slot minus_s, minus_e;
  bool s_zero;  // s > erfc_exp_zero_above: e^(-s) is +0
};

KESTRIX_MATH_FORCEINLINE erfc_exp_arguments erfc_exp_split(const tools::detail::platform_slot& z) {
  const int k = static_cast<int>(z.se) - 16383;  // z's unbiased exponent; z = m 2^(k-63)
  const tools::value_key_type p = static_cast<tools::value_key_type>(z.m) * z.m;  // 128 bits
  const std::uint64_t hi = static_cast<std::uint64_t>(p >> 64);
  const std::uint64_t lo = static_cast<std::uint64_t>(p);
  // top is 1 when m^2 >= 2^127: s keeps m^2's upper 64 bits, else its bits
  // 63 up; sh = 1 - top brings s's leading bit to the top of a word. The
  // words' shifts are by 0 or 1, not by a variable count on 128 bits: s is
  // on the path to the first call's argument.
  const unsigned top = static_cast<unsigned>(hi >> 63);
  const unsigned sh = top ^ 1;
  const std::uint64_t kept = (hi << sh) | ((lo >> 63) & sh);  // s, cut after 64 bits
  const std::uint64_t rest = lo << sh;                        // the bits cut off, from bit 63 down
  // Round to nearest, ties to even (the unit's rounding): up when the first
  // bit cut off is set and another one after it, or s's last bit, is too.
  // s never reaches 2^64 ulps: the largest m^2 below 2^127 is 2^127 -
  // 9.1e18, more than half an ulp (2^62) below it, and m^2 above it is at
  // most (2^64 - 1)^2, whose upper word 2^64 - 2 has room for the carry.
  const std::uint64_t up = (rest >> 63) & (static_cast<std::uint64_t>((rest << 1) != 0) | (kept & 1));
  const std::uint64_t sig = kept + up;
  erfc_exp_arguments a;
  a.minus_s.m = sig;
  a.minus_s.se = static_cast<unsigned>(16383 + 2 * k + static_cast<int>(top));
  const tools::value_key_type s_key = tools::value_key(a.minus_s.se, a.minus_s.m);
  a.s_zero = s_key > erfc_exp_zero_above_key;
  a.minus_s.se |= 0x8000;
  // d = s - m^2 = up 2^(64-sh) - cut, cut the part of m^2 below s's last
  // place: its magnitude is cut, or 2^(64-sh) - cut when s was rounded up
  // (computed modulo 2^64: 2^64 - cut for sh = 0), and it is negative when
  // s was cut without rounding up. -e = d, normalised: its magnitude
  // shifted up to bit 63, the exponent lowered as much; -0 for d = 0.
  const std::uint64_t cut = lo & (~std::uint64_t(0) >> sh);
  const std::uint64_t mag = up ? (static_cast<std::uint64_t>(sh) << 63) - cut : cut;
  const bool sign = up == 0 && cut != 0;
  if (mag == 0) {
    a.minus_e.m = 0;
    a.minus_e.se = 0x8000;
  } else {
    const int n = __builtin_clzll(mag);
    a.minus_e.m = mag << n;
    a.minus_e.se = static_cast<unsigned>(16383 + 2 * (k - 63) + 63 - n) | (sign ? 0x8000u : 0u);
  }
  return a;
}

template <class T>
KESTRIX_MATH_FORCEINLINE T erfc_exp_factor(const T& slot, const tools::detail::platform_slot& bits) {
  const erfc_exp_arguments a = erfc_exp_split(bits);
  T es = KESTRIX_MATH_UNLIKELY(a.s_zero) ? T(0) : tools::platform_expl(a.minus_s);
  T f = es * tools::platform_expl(a.minus_e);
  // z = |slot|, loaded afresh from the argument's slot: held in the unit, z
  // would be stored and loaded back around each call.
  const T z = __builtin_fabsl(tools::load(slot));
  return f / z;
}

// erf(z) on [0, 0.5): z itself, 0 (+0 for either zero), the two-term
// formula below 1e-10 or the rational form in z^2.
template <class T>
KESTRIX_MATH_FORCEINLINE T erf_below_half(T z) {
  T result;
  if (z == 0) {
    result = T(0);
  } else if (z < 1e-10) {
    // Two terms of z*2/sqrt(pi): 1.125 is exact, c carries the rest.
    static const typename tools::hot_table_element<T>::type c =
        KESTRIX_MATH_BIG_CONSTANT(T, 0.003379167095512573896158903121545171688);
    T a = z * T(1.125f);
    T b = z * c;
    result = a + b;
  } else {
    // [1e-10, 0.5): erf(z)/z = Y + P(z^2)/Q(z^2); Y + P[0] ~ 2/sqrt(pi).
    static const float Y = 1.044948577880859375f;
    static const typename tools::hot_table_element<T>::type P[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0834305892146531988966),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.338097283075565413695),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.0509602734406067204596),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.00904906346158537794396),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.000489468651464798669181),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.200305626366151877759e-4),
    };
    static const typename tools::hot_table_element<T>::type Q[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 1.0),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.455817300515875172439),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0916537354356241792007),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0102722652675910031202),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.000650511752687851548735),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.189532519105655496778e-4),
    };
    T p = tools::evaluate_polynomial(P, T(z * z));
    T q = tools::evaluate_polynomial(Q, T(z * z));
    T r = p / q;
    r = r + Y;
    result = z * r;
  }
  return result;
}

// The thresholds of the exponential range as keys of |z|'s words
// (tools::value_key): 0.5, the intervals' bounds 1.5, 2.5 and 4.5, and the
// limits 6.4f = 6.400000095367431640625 (erf wanted) and 110 (erfc wanted).
constexpr tools::value_key_type erf_key_0_5 = tools::value_key(0.5L);
constexpr tools::value_key_type erf_key_1_5 = tools::value_key(1.5L);
constexpr tools::value_key_type erf_key_2_5 = tools::value_key(2.5L);
constexpr tools::value_key_type erf_key_4_5 = tools::value_key(4.5L);
constexpr tools::value_key_type erf_key_6_4f = tools::value_key(static_cast<long double>(6.4f));
constexpr tools::value_key_type erf_key_110 = tools::value_key(110.0L);

// erfc(|z|) on 0.5 <= |z| < limit, as 1 - erfc when erf is wanted (invert
// false), with bits |z|'s words and key their key. The interval is known
// from the key before the exponentials, so that a mispredicted branch on it
// is resolved while they run, not after them.
template <class T>
KESTRIX_MATH_FORCEINLINE T erfc_range(const T& slot, const tools::detail::platform_slot& bits,
                                      tools::value_key_type key, bool invert) {
  const unsigned interval = (key >= erf_key_1_5) + (key >= erf_key_2_5) + (key >= erf_key_4_5);
  // The exponentials first: z is then read again from its slot, and only
  // e^(-s) waits in memory across a call. (The factor and Y + P/Q are
  // independent; the order of their evaluation changes no bit.)
  const T factor = erfc_exp_factor(slot, bits);
  const T z = __builtin_fabsl(tools::load(slot));
  T r;
  if (interval == 0) {
    // [0.5, 1.5), t = z - 0.5.
    static const float Y = 0.405935764312744140625f;
    static const typename tools::hot_table_element<T>::type P[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, -0.0980905922162812031672),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.159989089922969141329),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.222359821619935712378),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.127303921703577362312),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0384057530342762400273),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00628431160851156719325),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.000441266654514391746428),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.266689068336295642561e-7),
    };
    static const typename tools::hot_table_element<T>::type Q[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 1.0),
        KESTRIX_MATH_BIG_CONSTANT(T, 2.03237474985469469291),
        KESTRIX_MATH_BIG_CONSTANT(T, 1.78355454954969405222),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.867940326293760578231),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.248025606990021698392),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0396649631833002269861),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00279220237309449026796),
    };
    T p = tools::evaluate_polynomial(P, T(z - T(0.5f)));
    T q = tools::evaluate_polynomial(Q, T(z - T(0.5f)));
    r = p / q;
    r = r + Y;
  } else if (interval == 1) {
    // [1.5, 2.5), t = z - 1.5.
    static const float Y = 0.50672817230224609375f;
    static const typename tools::hot_table_element<T>::type P[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, -0.024350047620769840217),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0343522687935671451309),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0505420824305544949541),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0257479325917757388209),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00669349844190354356118),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00090807914416099524444),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.515917266698050027934e-4),
    };
    static const typename tools::hot_table_element<T>::type Q[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 1.0),
        KESTRIX_MATH_BIG_CONSTANT(T, 1.71657861671930336344),
        KESTRIX_MATH_BIG_CONSTANT(T, 1.26409634824280366218),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.512371437838969015941),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.120902623051120950935),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0158027197831887485261),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.000897871370778031611439),
    };
    T p = tools::evaluate_polynomial(P, T(z - T(1.5f)));
    T q = tools::evaluate_polynomial(Q, T(z - T(1.5f)));
    r = p / q;
    r = r + Y;
  } else if (interval == 2) {
    // [2.5, 4.5), t = z - 3.5: centred on the interval, not offset by 2.5.
    static const float Y = 0.5405750274658203125f;
    static const typename tools::hot_table_element<T>::type P[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0029527671653097284033),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0141853245895495604051),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0104959584626432293901),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00343963795976100077626),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00059065441194877637899),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.523435380636174008685e-4),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.189896043050331257262e-5),
    };
    static const typename tools::hot_table_element<T>::type Q[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 1.0),
        KESTRIX_MATH_BIG_CONSTANT(T, 1.19352160185285642574),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.603256964363454392857),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.165411142458540585835),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0259729870946203166468),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00221657568292893699158),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.804149464190309799804e-4),
    };
    T p = tools::evaluate_polynomial(P, T(z - T(3.5f)));
    T q = tools::evaluate_polynomial(Q, T(z - T(3.5f)));
    r = p / q;
    r = r + Y;
  } else {
    // [4.5, limit), t = 1/z: z e^(z^2) erfc(z) = Y + P/Q, Y + P[0] ~ 1/sqrt(pi).
    static const float Y = 0.55825519561767578125f;
    static const typename tools::hot_table_element<T>::type P[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 0.00593438793008050214106),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0280666231009089713937),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.141597835204583050043),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.978088201154300548842),
        KESTRIX_MATH_BIG_CONSTANT(T, -5.47351527796012049443),
        KESTRIX_MATH_BIG_CONSTANT(T, -13.8677304660245326627),
        KESTRIX_MATH_BIG_CONSTANT(T, -27.1274948720539821722),
        KESTRIX_MATH_BIG_CONSTANT(T, -29.2545152747009461519),
        KESTRIX_MATH_BIG_CONSTANT(T, -16.8865774499799676937),
    };
    static const typename tools::hot_table_element<T>::type Q[] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 1.0),
        KESTRIX_MATH_BIG_CONSTANT(T, 4.72948911186645394541),
        KESTRIX_MATH_BIG_CONSTANT(T, 23.6750543147695749212),
        KESTRIX_MATH_BIG_CONSTANT(T, 60.0021517335693186785),
        KESTRIX_MATH_BIG_CONSTANT(T, 131.766251645149522868),
        KESTRIX_MATH_BIG_CONSTANT(T, 178.167924971283482513),
        KESTRIX_MATH_BIG_CONSTANT(T, 182.499390505915222699),
        KESTRIX_MATH_BIG_CONSTANT(T, 104.365251479578577989),
        KESTRIX_MATH_BIG_CONSTANT(T, 30.8365511891224291717),
    };
    T p = tools::evaluate_polynomial(P, T(1 / z));
    T q = tools::evaluate_polynomial(Q, T(1 / z));
    r = p / q;
    r = r + Y;
  }
  T result = r * factor;
  // erfc was computed: 1 - erfc when erf is wanted.
  if (!invert) result = 1 - result;
  return result;
}

// erf(z) (invert false) or erfc(z) (invert true) for z >= 0 outside the
// exponential range, or a NaN or an encoding the unit rejects: the rare
// arguments, which erf_imp leaves to the unit's comparisons.
template <class T>
KESTRIX_MATH_FORCEINLINE T erf_nonnegative(T z, bool invert) {
  T result;
  if (z < T(0.5f)) {
    result = erf_below_half(z);
  } else {
    // z at or above the limit (erf_imp took the range below it to
    // erfc_range): erfc is 0 and erf is 1. Every comparison above fails for
    // a NaN, which is returned (quieted) instead.
    if (KESTRIX_MATH_UNLIKELY(z != z)) return z + z;
    result = T(0);
    invert = !invert;
  }
  if (invert) result = 1 - result;
  return result;
}

// z comes by reference from the entry point down, and its words are read
// where the entry point's caller wrote them. The exponential range, 0.5 <=
// |z| < limit, is decided on them first, for both signs (no load of z nor of
// a constant into the unit before the exponentials); a negative z there is
// reflected on -z, whose words are z's with the sign bit cleared, and the
// one evaluation on |z| serves both signs, the reflection applied to its
// result. Every other argument takes the unit's comparisons.
template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE T erf_imp(const T& z, bool invert, const Policy&, const std::integral_constant<int, 64>&) {
  tools::detail::platform_slot bits = tools::detail::slot_of(z);
  const bool negative = (bits.se & 0x8000) != 0;
  bits.se &= 0x7fff;
  const tools::value_key_type key = tools::value_key(bits.se, bits.m);
  bool inner = invert;
  enum { none, negated, from_two, from_one } reflection = none;
  if (bits.se < 0x3ffe && ((bits.m & tools::integer_bit) != 0 || bits.se == 0)) {
    // |z| < 0.5, a value the unit accepts (zeros, subnormals and
    // pseudo-denormals under field 0): erf itself, reflected for z < 0,
    // where -0.5 <= z < 0 makes erfc 1 + erf(-z). (Field 0 with the integer
    // bit clear is a zero or a subnormal; above it that bit is needed.)
    const T x = tools::load(z);
    if (negative && bits.m != 0) {
      const T r = erf_below_half(T(-x));
      return invert ? 1 + r : -r;
    }
    const T r = erf_below_half(x);
    return invert ? 1 - r : r;
  }
  // The exponential range, 0.5 <= |z| < limit: its fields hold only values
  // with the integer bit set or encodings the unit rejects, which go on to
  // the comparisons below. The limit is that of the function wanted; a
  // reflection keeps it (erf of -z is erf's, and erfc's from_one only takes
  // |z| = 0.5 there).
  if ((bits.m & tools::integer_bit) != 0 && key >= erf_key_0_5 &&
      key < (invert ? erf_key_110 : erf_key_6_4f)) {
    if (negative) {
      if (!invert) {
        reflection = negated;  // erf(z) = -erf(-z)
      } else if (key > erf_key_0_5) {
        reflection = from_two;  // z < -0.5: erfc(z) = 2 - erfc(-z)
      } else {
        reflection = from_one;  // z = -0.5: erfc(z) = 1 + erf(0.5)
        inner = false;
      }
    }
    const T r = erfc_range(z, bits, key, inner);
    switch (reflection) {
      case negated: return -r;
      case from_two: return 2 - r;
      case from_one: return 1 + r;
      default: return r;
    }
  }
  T a = z;
  if (z < 0) {
    a = -z;
    if (!invert) {
      reflection = negated;  // erf(z) = -erf(-z)
    } else if (z < T(-0.5f)) {
      reflection = from_two;  // erfc(z) = 2 - erfc(-z)
    } else {
      reflection = from_one;  // erfc(z) = 1 + erf(-z)
      inner = false;
    }
  }
  const T r = erf_nonnegative(a, inner);
  switch (reflection) {
    case negated: return -r;
    case from_two: return 2 - r;
    case from_one: return 1 + r;
    default: return r;
  }
}

// Builds c and the P and Q of all five intervals while the library loads:
// one argument per table, in the order of the intervals.
template <class T, class Policy, class Tag>
struct erf_initializer : tools::load_time_initializer<erf_initializer<T, Policy, Tag>> {
  static void do_init();
};

}  // namespace detail

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type erf(const T& z, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  typedef std::integral_constant<int, 64> tag_type;
  detail::erf_initializer<result_type, forwarding_policy, tag_type>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::erf_imp<result_type>(z, false, forwarding_policy(), tag_type()),
      "kestrix::math::erf<%1%>(%1%, %1%)");
}

template <class T, class Policy>
KESTRIX_MATH_FORCEINLINE typename tools::promote_args<T>::type erfc(const T& z, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  typedef std::integral_constant<int, 64> tag_type;
  detail::erf_initializer<result_type, forwarding_policy, tag_type>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::erf_imp<result_type>(z, true, forwarding_policy(), tag_type()),
      "kestrix::math::erfc<%1%>(%1%, %1%)");
}

template <class T, class Policy, class Tag>
void detail::erf_initializer<T, Policy, Tag>::do_init() {
  // One loop, so that the inlined evaluation appears here once.
  static const T points[] = {static_cast<T>(1e-12), static_cast<T>(0.25), static_cast<T>(1.25),
                             static_cast<T>(2.25), static_cast<T>(4.25), static_cast<T>(5.25)};
  for (const T& z : points) kestrix::math::erf(z, Policy());
}

}  // namespace math
}  // namespace kestrix

#endif
