// The Lanczos approximation lanczos17m64: two rational sums of 17 terms over
// the rising product z (z + 1) ... (z + 15), evaluated by the 17-term
// rational evaluator, whose order of operations fixes their last bits.
#include <cstdint>

#include "gamma_model.hpp"

namespace kestrix_model {
namespace gamma {
namespace {

constexpr int terms = 17;

// The denominator: coefficients of z (z + 1) ... (z + 15) in ascending
// powers, exact integers below 2^43 (so exact in binary80).
struct rising_product {
  std::uint64_t c[terms] = {1};
  rising_product() {
    for (std::uint64_t k = 0; k < terms - 1; ++k)
      for (int i = terms - 1; i >= 0; --i) c[i] = c[i] * k + (i > 0 ? c[i - 1] : 0);
  }
};

// a[0] + a[1] z + ... + a[16] z^16 over the same in b: Horner in z for
// z <= 1; otherwise (and for a NaN, which fails the test) Horner in w = 1/z
// with both coefficient lists reversed. Every product and sum rounds.
m64 evaluate_rational(const m64 (&a)[terms], const std::uint64_t (&b)[terms], const m64& z) {
  m64 p, q;
  if (z <= m64(1)) {
    p = a[terms - 1];
    q = m64(static_cast<long double>(b[terms - 1]));
    for (int i = terms - 2; i >= 0; --i) {
      p = p * z;
      p = p + a[i];
    }
    for (int i = terms - 2; i >= 0; --i) {
      q = q * z;
      q = q + m64(static_cast<long double>(b[i]));
    }
  } else {
    const m64 w = m64(1) / z;
    p = a[0];
    q = m64(static_cast<long double>(b[0]));
    for (int i = 1; i < terms; ++i) {
      p = p * w;
      p = p + a[i];
    }
    for (int i = 1; i < terms; ++i) {
      q = q * w;
      q = q + m64(static_cast<long double>(b[i]));
    }
  }
  return p / q;
}

struct coefficients {
  m64 v[terms];
  explicit coefficients(const char* const (&text)[terms]) {
    for (int i = 0; i < terms; ++i) v[i] = literal(text[i]);
  }
};

const char* const sum_num[terms] = {
    "553681095419291969.2230556393350368550504", "731918863887667017.2511276782146694632234",
    "453393234285807339.4627124634539085143364", "174701893724452790.3546219631779712198035",
    "46866125995234723.82897281620357050883077", "9281280675933215.169109622777099699054272",
    "1403600894156674.551057997617468721789536", "165345984157572.7305349809894046783973837",
    "15333629842677.31531822808737907246817024", "1123152927963.956626161137169462874517318",
    "64763127437.92329018717775593533620578237", "2908830362.657527782848828237106640944457",
    "99764700.56999856729959383751710026787811", "2525791.604886139959837791244686290089331",
    "44516.94034970167828580039370201346554872", "488.0063567520005730476791712814838113252",
    "2.50662827463100050241576877135758834683",
};

// The same coefficients multiplied by e^-g.
const char* const scaled_num[terms] = {
    "2715894658327.717377557655133124376674911", "3590179526097.912105038525528721129550434",
    "2223966599737.814969312127353235818710172", "856940834518.9562481809925866825485883417",
    "229885871668.749072933597446453399395469", "45526171687.54610815813502794395753410032",
    "6884887713.165178784550917647709216424823", "811048596.1407531864760282453852372777439",
    "75213915.96540822314499613623119501704812", "5509245.417224265151697527957954952830126",
    "317673.5368435419126714931842182369574221", "14268.27989845035520147014373320337523596",
    "489.3618720403263670213909083601787814792", "12.38941330038454449295883217865458609584",
    "0.2183627389504614963941574507281683147897", "0.002393749522058449186690627996063983095463",
    "0.1229541408909435212800785616808830746135e-4",
};

}  // namespace

m64 lanczos_g() { return literal("12.2252227365970611572265625"); }

m64 lanczos_sum(const m64& z) {
  static const coefficients num(sum_num);
  static const rising_product denom;
  return evaluate_rational(num.v, denom.c, z);
}

m64 lanczos_sum_expG_scaled(const m64& z) {
  static const coefficients num(scaled_num);
  static const rising_product denom;
  return evaluate_rational(num.v, denom.c, z);
}

}  // namespace gamma
}  // namespace kestrix_model
