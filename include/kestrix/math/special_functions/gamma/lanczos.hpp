// The Lanczos approximation of the gamma function for a 64-bit significand.
//
// For z > 0, with zgh = z + g - 0.5 and g = 12.2252227365970611572265625:
//   Gamma(z)     = L(z) * zgh^(z - 0.5) / e^zgh
//   log Gamma(z) = (z - 0.5) * (log(zgh) - 1) + log(L(z) * e^-g)
// L(z) = N(z) / D(z) is held in rational form: N has 17 tabled coefficients
// and D(z) = z(z + 1)...(z + 15) has small exact integer coefficients, so one
// evaluation is two Horner chains and one division (evaluate_rational, which
// switches to 1/z above 1 so that large z stays finite and L(inf) = num[16] =
// sqrt(2 pi)). Evaluated exactly with the stored coefficients the formula
// gives Gamma to about 1e-20 relative on z > 0.
//
// The shifted sums near 1 and 2 are L(1 + dz)/L(1) - 1 and L(2 + dz)/L(2) - 1
// written as sums of partial fractions, so they carry no cancellation for
// small dz. No routine computes with them; they are part of the
// approximation and the initializer builds their tables.
//
// The sums report nothing and are never called at z <= 0 (D(0) = 0).
#ifndef KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_LANCZOS_HPP
#define KESTRIX_MATH_SPECIAL_FUNCTIONS_GAMMA_LANCZOS_HPP

#include <cstdint>

#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/config.hpp>
#include <kestrix/math/tools/rational.hpp>

namespace kestrix {
namespace math {
namespace lanczos {

// Builds the four tables below while the library loads.
template <class Lanczos, class T>
struct lanczos_initializer : tools::load_time_initializer<lanczos_initializer<Lanczos, T>> {
  static void do_init();
};

struct lanczos17m64 {
  // g = 410210405 / 2^25, exact in double.
  static double g() { return 12.2252227365970611572265625; }

  // The denominator of both sums: z(z + 1)...(z + 15) in ascending powers.
  // Every entry is an integer below 2^43, exact in a long double; plain
  // read-only data.
  static constexpr std::uint64_t denom[17] = {
      0ULL,          1307674368000ULL, 4339163001600ULL, 6165817614720ULL, 5056995703824ULL, 2706813345600ULL,
      1009672107080ULL, 272803210680ULL, 54631129553ULL, 8207628000ULL,  928095740ULL,     78558480ULL,
      4899622ULL,    218400ULL,        6580ULL,          120ULL,           1ULL,
  };

  // L(z): num[i] is the coefficient of z^i; num[16] = sqrt(2 pi).
  template <class T>
  static T lanczos_sum(const T& z) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    static const typename tools::hot_table_element<T>::type num[17] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 553681095419291969.2230556393350368550504),
        KESTRIX_MATH_BIG_CONSTANT(T, 731918863887667017.2511276782146694632234),
        KESTRIX_MATH_BIG_CONSTANT(T, 453393234285807339.4627124634539085143364),
        KESTRIX_MATH_BIG_CONSTANT(T, 174701893724452790.3546219631779712198035),
        KESTRIX_MATH_BIG_CONSTANT(T, 46866125995234723.82897281620357050883077),
        KESTRIX_MATH_BIG_CONSTANT(T, 9281280675933215.169109622777099699054272),
        KESTRIX_MATH_BIG_CONSTANT(T, 1403600894156674.551057997617468721789536),
        KESTRIX_MATH_BIG_CONSTANT(T, 165345984157572.7305349809894046783973837),
        KESTRIX_MATH_BIG_CONSTANT(T, 15333629842677.31531822808737907246817024),
        KESTRIX_MATH_BIG_CONSTANT(T, 1123152927963.956626161137169462874517318),
        KESTRIX_MATH_BIG_CONSTANT(T, 64763127437.92329018717775593533620578237),
        KESTRIX_MATH_BIG_CONSTANT(T, 2908830362.657527782848828237106640944457),
        KESTRIX_MATH_BIG_CONSTANT(T, 99764700.56999856729959383751710026787811),
        KESTRIX_MATH_BIG_CONSTANT(T, 2525791.604886139959837791244686290089331),
        KESTRIX_MATH_BIG_CONSTANT(T, 44516.94034970167828580039370201346554872),
        KESTRIX_MATH_BIG_CONSTANT(T, 488.0063567520005730476791712814838113252),
        KESTRIX_MATH_BIG_CONSTANT(T, 2.50662827463100050241576877135758834683),
    };
    return tools::evaluate_rational(num, denom, z);
  }

  // L(z) * e^-g: the numerator above scaled by e^-g, the same denominator.
  template <class T>
  static T lanczos_sum_expG_scaled(const T& z) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    static const typename tools::hot_table_element<T>::type num[17] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 2715894658327.717377557655133124376674911),
        KESTRIX_MATH_BIG_CONSTANT(T, 3590179526097.912105038525528721129550434),
        KESTRIX_MATH_BIG_CONSTANT(T, 2223966599737.814969312127353235818710172),
        KESTRIX_MATH_BIG_CONSTANT(T, 856940834518.9562481809925866825485883417),
        KESTRIX_MATH_BIG_CONSTANT(T, 229885871668.749072933597446453399395469),
        KESTRIX_MATH_BIG_CONSTANT(T, 45526171687.54610815813502794395753410032),
        KESTRIX_MATH_BIG_CONSTANT(T, 6884887713.165178784550917647709216424823),
        KESTRIX_MATH_BIG_CONSTANT(T, 811048596.1407531864760282453852372777439),
        KESTRIX_MATH_BIG_CONSTANT(T, 75213915.96540822314499613623119501704812),
        KESTRIX_MATH_BIG_CONSTANT(T, 5509245.417224265151697527957954952830126),
        KESTRIX_MATH_BIG_CONSTANT(T, 317673.5368435419126714931842182369574221),
        KESTRIX_MATH_BIG_CONSTANT(T, 14268.27989845035520147014373320337523596),
        KESTRIX_MATH_BIG_CONSTANT(T, 489.3618720403263670213909083601787814792),
        KESTRIX_MATH_BIG_CONSTANT(T, 12.38941330038454449295883217865458609584),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.2183627389504614963941574507281683147897),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.002393749522058449186690627996063983095463),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.1229541408909435212800785616808830746135e-4),
    };
    // From 2^74 on (and at +inf) the sum is num[16] exactly: with w = 1/z <=
    // 2^-74 the last step of the numerator adds w times about num[15] =
    // 0.0024 < 2^-8.7, under 2^-82.7, to num[16] in [2^-17, 2^-16), whose
    // half ulp is 2^-81, and the denominator's adds about 120 w < 2^-67 to 1,
    // whose half ulp is 2^-64: both round to their last coefficient (every
    // term is positive), and num[16] / 1 is exact. The chain of 16
    // multiply-adds and two divisions would give the same bits.
    if (z >= 0x1p74L) return num[16];
    return tools::evaluate_rational(num, denom, z);
  }

  // L(1 + dz)/L(1) - 1 = sum over k of d[k-1] (1/(dz + k) - 1/k), each term
  // formed as d[k-1] dz / (k dz + k^2).
  template <class T>
  static T lanczos_sum_near_1(const T& dz) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    static const T d[16] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 4.493645054286536365763334986866616581265),
        KESTRIX_MATH_BIG_CONSTANT(T, -16.95716370392468543800733966378143997694),
        KESTRIX_MATH_BIG_CONSTANT(T, 26.19196892983737527836811770970479846644),
        KESTRIX_MATH_BIG_CONSTANT(T, -21.3659076437988814488356323758179283908),
        KESTRIX_MATH_BIG_CONSTANT(T, 9.913992596774556590710751047594507535764),
        KESTRIX_MATH_BIG_CONSTANT(T, -2.62888300018780199210536267080940382158),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.3807056693542503606384861890663080735588),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.02714647489697685807340312061034730486958),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.0007815484715461206757220527133967191796747),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.6108630817371501052576880554048972272435e-5),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.5037380238864836824167713635482801545086e-8),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.1483232144262638814568926925964858237006e-13),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.1346609158752142460943888149156716841693e-14),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.660492688923978805315914918995410340796e-15),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.1472114697343266749193617793755763792681e-15),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.1410901942033374651613542904678399264447e-16),
    };
    T result = 0;
    for (unsigned k = 1; k <= sizeof(d) / sizeof(d[0]); ++k) {
      T n = d[k - 1] * dz;
      T q = static_cast<T>(k) * dz;
      q = q + static_cast<T>(k * k);
      result -= n / q;
    }
    return result;
  }

  // L(2 + dz)/L(2) - 1 = sum over k of d[k-1] (1/(dz + k + 1) - 1/(k + 1)),
  // each term formed as d[k-1] dz / (((z + k z) + k^2) - 1) with z = dz + 2.
  template <class T>
  static T lanczos_sum_near_2(const T& dz) {
    lanczos_initializer<lanczos17m64, T>::force_instantiate();
    static const T d[16] = {
        KESTRIX_MATH_BIG_CONSTANT(T, 23.56409085052261327114594781581930373708),
        KESTRIX_MATH_BIG_CONSTANT(T, -88.92116338946308797946237246006238652361),
        KESTRIX_MATH_BIG_CONSTANT(T, 137.3472822086847596961177383569603988797),
        KESTRIX_MATH_BIG_CONSTANT(T, -112.0400438263562152489272966461114852861),
        KESTRIX_MATH_BIG_CONSTANT(T, 51.98768915202973863076166956576777843805),
        KESTRIX_MATH_BIG_CONSTANT(T, -13.78552090862799358221343319574970124948),
        KESTRIX_MATH_BIG_CONSTANT(T, 1.996371068830872830250406773917646121742),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.1423525874909934506274738563671862576161),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.004098338646046865122459664947239111298524),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.3203286637326511000882086573060433529094e-4),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.2641536751640138646146395939004587594407e-7),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.7777876663062235617693516558976641009819e-13),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.7061443477097101636871806229515157914789e-14),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.3463537849537988455590834887691613484813e-14),
        KESTRIX_MATH_BIG_CONSTANT(T, 0.7719578215795234036320348283011129450595e-15),
        KESTRIX_MATH_BIG_CONSTANT(T, -0.7398586479708476329563577384044188912075e-16),
    };
    T result = 0;
    T z = dz + 2;
    for (unsigned k = 1; k <= sizeof(d) / sizeof(d[0]); ++k) {
      T n = d[k - 1] * dz;
      T q = static_cast<T>(k) * z;
      q = z + q;
      q = q + static_cast<T>(k * k);
      q = q - 1;
      result -= n / q;
    }
    return result;
  }
};

template <class Lanczos, class T>
void lanczos_initializer<Lanczos, T>::do_init() {
  T one = 1;
  Lanczos::lanczos_sum(one);
  Lanczos::lanczos_sum_expG_scaled(one);
  Lanczos::lanczos_sum_near_1(one);
  Lanczos::lanczos_sum_near_2(one);
  Lanczos::g();
}

}  // namespace lanczos
}  // namespace math
}  // namespace kestrix

#endif
