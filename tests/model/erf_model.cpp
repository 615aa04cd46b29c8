// erf and erfc step by step: one routine computes erf below 0.5 and erfc
// from 0.5 up, a flag saying whether the other function is wanted, and a
// final 1 - r turns one into the other.
//
//   z < 0: erf by -erf(-z); erfc by 2 - erfc(-z) below -0.5, else 1 + erf(-z).
//   [0, 1e-10): z 1.125 + z c.   [1e-10, 0.5): z (Y + P(z z) / Q(z z)).
//   [0.5, 1.5), [1.5, 2.5), [2.5, 4.5): (Y + P(t) / Q(t)) e^(-z^2) / z with
//   t = z - 0.5, z - 1.5, z - 3.5; from 4.5 up to the limit (6.4f for erf,
//   110 for erfc) t = 1 / z; beyond the limit erfc is 0.
//   e^(-z^2) = expl(-s) expl(-e), s = z z rounded and e its rounding error
//   from z split into two 32-bit halves.
#include <cmath>

#include "model.hpp"

namespace kestrix_model {
namespace {

struct interval {
  m64 Y;
  std::vector<m64> P, Q;
};

// 2/sqrt(pi) - 1.125, the tiny-argument formula's correction.
const m64& erf_c() {
  static const m64 c = literal("0.003379167095512573896158903121545171688");
  return c;
}

// [1e-10, 0.5), variable z z: erf(z) / z.
const interval& erf_near_zero() {
  static const interval i{literal("1.044948577880859375"),
                          literals({"0.0834305892146531988966", "-0.338097283075565413695",
                                    "-0.0509602734406067204596", "-0.00904906346158537794396",
                                    "-0.000489468651464798669181", "-0.200305626366151877759e-4"}),
                          literals({"1.0", "0.455817300515875172439", "0.0916537354356241792007",
                                    "0.0102722652675910031202", "0.000650511752687851548735",
                                    "0.189532519105655496778e-4"})};
  return i;
}

// The erfc intervals, each approximating z e^(z^2) erfc(z) by Y + P(t)/Q(t):
// below `end` (the last one up to the limit), t = z - offset, or 1/z on the
// last. The third is centred on 3.5, not offset by its lower end.
struct erfc_interval : interval {
  long double end, offset;
};

const std::vector<erfc_interval>& erfc_intervals() {
  static const std::vector<erfc_interval> v = {
      {{literal("0.405935764312744140625"),
        literals({"-0.0980905922162812031672", "0.159989089922969141329", "0.222359821619935712378",
                  "0.127303921703577362312", "0.0384057530342762400273", "0.00628431160851156719325",
                  "0.000441266654514391746428", "0.266689068336295642561e-7"}),
        literals({"1.0", "2.03237474985469469291", "1.78355454954969405222", "0.867940326293760578231",
                  "0.248025606990021698392", "0.0396649631833002269861", "0.00279220237309449026796"})},
       1.5L, 0.5L},
      {{literal("0.50672817230224609375"),
        literals({"-0.024350047620769840217", "0.0343522687935671451309", "0.0505420824305544949541",
                  "0.0257479325917757388209", "0.00669349844190354356118", "0.00090807914416099524444",
                  "0.515917266698050027934e-4"}),
        literals({"1.0", "1.71657861671930336344", "1.26409634824280366218", "0.512371437838969015941",
                  "0.120902623051120950935", "0.0158027197831887485261", "0.000897871370778031611439"})},
       2.5L, 1.5L},
      {{literal("0.5405750274658203125"),
        literals({"0.0029527671653097284033", "0.0141853245895495604051", "0.0104959584626432293901",
                  "0.00343963795976100077626", "0.00059065441194877637899", "0.523435380636174008685e-4",
                  "0.189896043050331257262e-5"}),
        literals({"1.0", "1.19352160185285642574", "0.603256964363454392857", "0.165411142458540585835",
                  "0.0259729870946203166468", "0.00221657568292893699158", "0.804149464190309799804e-4"})},
       4.5L, 3.5L},
      {{literal("0.55825519561767578125"),
        literals({"0.00593438793008050214106", "0.0280666231009089713937", "-0.141597835204583050043",
                  "-0.978088201154300548842", "-5.47351527796012049443", "-13.8677304660245326627",
                  "-27.1274948720539821722", "-29.2545152747009461519", "-16.8865774499799676937"}),
        literals({"1.0", "4.72948911186645394541", "23.6750543147695749212", "60.0021517335693186785",
                  "131.766251645149522868", "178.167924971283482513", "182.499390505915222699",
                  "104.365251479578577989", "30.8365511891224291717"})},
       HUGE_VALL, 0},
  };
  return v;
}

// The double nearest 1e-10 and the float nearest 6.4, compared in extended.
const long double tiny_limit = 1e-10;
const long double erf_limit = 6.4f;
const long double erfc_limit = 110;

// e^(-z^2) / z for z >= 0.5. z = h + l with h its leading 32 bits, so that
// h h, (h + h) l and l l are exact and e recovers the rounding error of
// s = z z; the two exponentials multiplied, then divided by z.
m64 exp_minus_square_over(const m64& z) {
  int k = 0;
  const m64 m = platform(::frexpl, z, &k);
  m64 h = platform(::floorl, platform(::ldexpl, m, 32));
  h = platform(::ldexpl, h, k - 32);
  const m64 l = z - h;
  const m64 s = z * z;
  m64 e = h * h;
  e = e - s;
  const m64 twice_h = h + h;
  e = e + twice_h * l;
  e = e + l * l;
  const m64 first = platform(::expl, -s);
  const m64 second = platform(::expl, -e);
  const m64 product = first * second;
  return product / z;
}

m64 rational(const interval& i, const m64& t) {
  const m64 p = evaluate_polynomial(i.P, t);
  const m64 q = evaluate_polynomial(i.Q, t);
  return i.Y + p / q;
}

// erf(z) when `complement` is false, erfc(z) when true; z ordered.
m64 erf_imp(const m64& z, bool complement) {
  const m64 zero(0.0L);
  if (z < zero) {
    if (!complement) return -erf_imp(-z, false);
    if (z < m64(-0.5L)) return m64(2.0L) - erf_imp(-z, true);
    return m64(1.0L) + erf_imp(-z, false);
  }
  m64 r;
  if (z < m64(0.5L)) {
    if (z == zero) {
      r = zero;
    } else if (z < m64(tiny_limit)) {
      const m64 exact_part = z * m64(1.125L);
      const m64 correction = z * erf_c();
      r = exact_part + correction;
    } else {
      const interval& i = erf_near_zero();
      const m64 p = evaluate_polynomial(i.P, z * z);
      const m64 q = evaluate_polynomial(i.Q, z * z);
      r = p / q;
      r = i.Y + r;
      r = z * r;
    }
  } else if (z < m64(complement ? erfc_limit : erf_limit)) {
    complement = !complement;
    const std::vector<erfc_interval>& intervals = erfc_intervals();
    std::size_t k = 0;
    while (k + 1 < intervals.size() && !(z < m64(intervals[k].end))) ++k;
    const m64 t = k + 1 < intervals.size() ? z - m64(intervals[k].offset) : m64(1.0L) / z;
    r = rational(intervals[k], t);
    r = r * exp_minus_square_over(z);
  } else {
    r = zero;
    complement = !complement;
  }
  if (complement) r = m64(1.0L) - r;
  return r;
}

outcome erf_family(long double x, bool complement) {
  const m64 z(x);
  // Every comparison fails for a NaN, which would make erf 1 and erfc 0; the
  // library returns what arithmetic makes of the NaN instead (quieted, or
  // the unit's default NaN for a rejected encoding), without a report.
  if (z.is_nan()) return {(z + z).ld(), 0};
  return checked_narrowing_cast(erf_imp(z, complement), 0);
}

outcome erf_model(long double z) { return erf_family(z, false); }
outcome erfc_model(long double z) { return erf_family(z, true); }

// Both signs of: the tiny-argument bound, the interval bounds, the two
// limits, erf's subnormal results below LDBL_MIN sqrt(pi)/2; in erfc's tail
// the first subnormal expl(-s), the first zero one, and the band where erfc
// itself is subnormal before it rounds to zero.
std::vector<long double> erf_points() {
  std::vector<long double> v;
  for (long double t : {tiny_limit, 0.5L, 1.5L, 2.5L, 4.5L, erf_limit, erfc_limit, 0xe.2dfc48da77b553dp-16386L,
                        0xd.51ef7fb3310fa19p+3L, 0xd.589703388bea3dp+3L, 0xd.5126065b720a4e9p+3L,
                        0xd.57cddb32ed4a1d7p+3L}) {
    v.push_back(t);
    v.push_back(-t);
  }
  return v;
}

}  // namespace

std::vector<model_entry> erf_models() {
  std::vector<model_entry> v;
  v.push_back({"erf", erf_model, nullptr, erf_points()});
  v.push_back({"erfc", erfc_model, nullptr, erf_points()});
  return v;
}

}  // namespace kestrix_model
