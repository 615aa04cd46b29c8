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

// e^(-z^2)/z for z >= 0.5. Forming s = z*z rounds away up to half an ulp of
// z^2, which e^(-s) would turn into a relative error growing with z^2; the
// split recovers it. h is z cut to its leading 32 significant bits, which
// for a normal positive z is floor(ldexp(m, 32)) 2^(k-32) with z = m 2^k:
// z's significand with its low 32 bits cleared, the exponent kept, built
// from z's bits as they lie (exact in every environment, no range checks,
// no control word). l = z - h has at most 32 bits, so h*h, (h+h)*l, l*l and
// h*h - s are all exact, and e = z^2 - s up to the last two roundings.
// The order of the operations below is part of the result.
template <class T>
KESTRIX_MATH_FORCEINLINE T erfc_exp_factor(T z) {
  const tools::detail::platform_slot b = tools::detail::slot_of(z);
  T h = tools::from_x87_bits(static_cast<unsigned>(b.se), b.m & 0xffffffff00000000ULL);
  T l = z - h;
  T s = z * z;
  T e = h * h - s;
  e = e + (h + h) * l;
  e = e + l * l;
  T es = KESTRIX_MATH_UNLIKELY(s > erfc_exp_zero_above) ? T(0) : tools::platform_expl(-s);
  T f = es * tools::platform_expl(-e);
  return f / z;
}

template <class T, class Policy>
T erf_imp(T z, bool invert, const Policy& pol, const std::integral_constant<int, 64>& t) {
  if (z < 0) {
    if (!invert) return -erf_imp(T(-z), invert, pol, t);
    if (z < T(-0.5f)) return 2 - erf_imp(T(-z), invert, pol, t);
    return 1 + erf_imp(T(-z), false, pol, t);
  }

  T result;
  if (z < T(0.5f)) {
    // erf itself on [0, 0.5).
    if (z == 0) {
      result = T(0);
    } else if (z < 1e-10) {
      // Two terms of z*2/sqrt(pi): 1.125 is exact, c carries the rest.
      static const T c = KESTRIX_MATH_BIG_CONSTANT(T, 0.003379167095512573896158903121545171688);
      T a = z * T(1.125f);
      T b = z * c;
      result = a + b;
    } else {
      // [1e-10, 0.5): erf(z)/z = Y + P(z^2)/Q(z^2); Y + P[0] ~ 2/sqrt(pi).
      static const float Y = 1.044948577880859375f;
      static const T P[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0834305892146531988966),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.338097283075565413695),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.0509602734406067204596),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.00904906346158537794396),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.000489468651464798669181),
          KESTRIX_MATH_BIG_CONSTANT(T, -0.200305626366151877759e-4),
      };
      static const T Q[] = {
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
  } else if (invert ? (z < 110) : (z < T(6.4f))) {
    // erfc on [0.5, limit): erfc(z) = (Y + P(t)/Q(t)) * e^(-z^2)/z.
    invert = !invert;
    T r;
    if (z < T(1.5f)) {
      // [0.5, 1.5), t = z - 0.5.
      static const float Y = 0.405935764312744140625f;
      static const T P[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, -0.0980905922162812031672),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.159989089922969141329),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.222359821619935712378),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.127303921703577362312),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0384057530342762400273),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.00628431160851156719325),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.000441266654514391746428),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.266689068336295642561e-7),
      };
      static const T Q[] = {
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
    } else if (z < T(2.5f)) {
      // [1.5, 2.5), t = z - 1.5.
      static const float Y = 0.50672817230224609375f;
      static const T P[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, -0.024350047620769840217),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0343522687935671451309),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0505420824305544949541),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0257479325917757388209),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.00669349844190354356118),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.00090807914416099524444),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.515917266698050027934e-4),
      };
      static const T Q[] = {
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
    } else if (z < T(4.5f)) {
      // [2.5, 4.5), t = z - 3.5: centred on the interval, not offset by 2.5.
      static const float Y = 0.5405750274658203125f;
      static const T P[] = {
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0029527671653097284033),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0141853245895495604051),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.0104959584626432293901),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.00343963795976100077626),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.00059065441194877637899),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.523435380636174008685e-4),
          KESTRIX_MATH_BIG_CONSTANT(T, 0.189896043050331257262e-5),
      };
      static const T Q[] = {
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
      static const T P[] = {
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
      static const T Q[] = {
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
    result = r * erfc_exp_factor(z);
  } else {
    // z at or above the limit: erfc is 0 and erf is 1. Every comparison
    // above fails for a NaN, which is returned (quieted) instead.
    if (KESTRIX_MATH_UNLIKELY(z != z)) return z + z;
    result = T(0);
    invert = !invert;
  }
  if (invert) result = 1 - result;
  return result;
}

// Builds c and the P and Q of all five intervals while the library loads:
// one argument per table, in the order of the intervals.
template <class T, class Policy, class Tag>
struct erf_initializer : tools::load_time_initializer<erf_initializer<T, Policy, Tag>> {
  static void do_init();
};

}  // namespace detail

template <class T, class Policy>
typename tools::promote_args<T>::type erf(T z, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  typedef std::integral_constant<int, 64> tag_type;
  detail::erf_initializer<result_type, forwarding_policy, tag_type>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::erf_imp(static_cast<result_type>(z), false, forwarding_policy(), tag_type()),
      "kestrix::math::erf<%1%>(%1%, %1%)");
}

template <class T, class Policy>
typename tools::promote_args<T>::type erfc(T z, const Policy&) {
  typedef typename tools::promote_args<T>::type result_type;
  typedef typename policies::normalise<Policy>::type forwarding_policy;
  typedef std::integral_constant<int, 64> tag_type;
  detail::erf_initializer<result_type, forwarding_policy, tag_type>::force_instantiate();
  return policies::checked_narrowing_cast<result_type, forwarding_policy>(
      detail::erf_imp(static_cast<result_type>(z), true, forwarding_policy(), tag_type()),
      "kestrix::math::erfc<%1%>(%1%, %1%)");
}

template <class T, class Policy, class Tag>
void detail::erf_initializer<T, Policy, Tag>::do_init() {
  kestrix::math::erf(static_cast<T>(1e-12), Policy());
  kestrix::math::erf(static_cast<T>(0.25), Policy());
  kestrix::math::erf(static_cast<T>(1.25), Policy());
  kestrix::math::erf(static_cast<T>(2.25), Policy());
  kestrix::math::erf(static_cast<T>(4.25), Policy());
  kestrix::math::erf(static_cast<T>(5.25), Policy());
}

}  // namespace math
}  // namespace kestrix

#endif
