// The Lanczos approximation lanczos17m64: two rational sums of 17 terms over
// the rising product z (z + 1) ... (z + 15), through the 17-term rational
// evaluator (Horner in z up to 1, in 1/z beyond), whose order of operations
// fixes their last bits.
#include <cstddef>
#include <vector>

#include "gamma_model.hpp"

namespace kestrix_model {
namespace gamma {
namespace {

// The denominator of both sums: the coefficients of z (z + 1) ... (z + 15)
// in ascending powers, exact integers below 2^43.
std::vector<unsigned long long> rising_product() {
  std::vector<unsigned long long> c(17, 0);
  c[0] = 1;
  for (unsigned long long k = 0; k < 16; ++k)
    for (std::size_t i = c.size(); i-- > 0;) c[i] = c[i] * k + (i > 0 ? c[i - 1] : 0);
  return c;
}

std::vector<m64> sum_num() {
  return literals({
      "553681095419291969.2230556393350368550504",
      "731918863887667017.2511276782146694632234",
      "453393234285807339.4627124634539085143364",
      "174701893724452790.3546219631779712198035",
      "46866125995234723.82897281620357050883077",
      "9281280675933215.169109622777099699054272",
      "1403600894156674.551057997617468721789536",
      "165345984157572.7305349809894046783973837",
      "15333629842677.31531822808737907246817024",
      "1123152927963.956626161137169462874517318",
      "64763127437.92329018717775593533620578237",
      "2908830362.657527782848828237106640944457",
      "99764700.56999856729959383751710026787811",
      "2525791.604886139959837791244686290089331",
      "44516.94034970167828580039370201346554872",
      "488.0063567520005730476791712814838113252",
      "2.50662827463100050241576877135758834683",
  });
}

// The same coefficients multiplied by e^-g.
std::vector<m64> scaled_num() {
  return literals({
      "2715894658327.717377557655133124376674911",
      "3590179526097.912105038525528721129550434",
      "2223966599737.814969312127353235818710172",
      "856940834518.9562481809925866825485883417",
      "229885871668.749072933597446453399395469",
      "45526171687.54610815813502794395753410032",
      "6884887713.165178784550917647709216424823",
      "811048596.1407531864760282453852372777439",
      "75213915.96540822314499613623119501704812",
      "5509245.417224265151697527957954952830126",
      "317673.5368435419126714931842182369574221",
      "14268.27989845035520147014373320337523596",
      "489.3618720403263670213909083601787814792",
      "12.38941330038454449295883217865458609584",
      "0.2183627389504614963941574507281683147897",
      "0.002393749522058449186690627996063983095463",
      "0.1229541408909435212800785616808830746135e-4",
  });
}

}  // namespace

m64 lanczos_g() {
  static const m64 v = literal("12.2252227365970611572265625");
  return v;
}

m64 lanczos_sum(const m64& z) {
  static const std::vector<m64> num = sum_num();
  static const std::vector<unsigned long long> denom = rising_product();
  return evaluate_rational(num, denom, z);
}

m64 lanczos_sum_expG_scaled(const m64& z) {
  static const std::vector<m64> num = scaled_num();
  static const std::vector<unsigned long long> denom = rising_product();
  return evaluate_rational(num, denom, z);
}

}  // namespace gamma
}  // namespace kestrix_model
