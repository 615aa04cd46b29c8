// log|Gamma(z)| step by step. Regions: reflection log(pi) - lgamma(-z) -
// log|z sin(pi z)| for z <= -2^-31.5 (poles at the negative integers and
// -inf); log|1/z - euler| (-log|z| where 1/z would overflow) for |z| below
// 2^-31.5; the small-argument routine below 15, which reduces into (1, 3) by
// log Gamma(z + 1) = log z + log Gamma(z) and applies one of three forms
// prefix (Y + P(x)/Q(x)) that vanish at the zeros 1 and 2; log Gamma(z) on
// [15, 100); from 100 (and for a NaN) (z - 0.5)(log(zgh) - 1) plus the log
// of the scaled Lanczos sum.
#include <cmath>
#include <vector>

#include "gamma_model.hpp"

namespace kestrix_model {
namespace {

// One form prefix (Y + P(x)/Q(x)): the rational correction P/Q, both
// polynomials evaluated before the division.
struct rational_form {
  std::vector<m64> P, Q;
  m64 Y;
  m64 correction(const m64& x) const {
    const m64 num = evaluate_polynomial(P, x);
    const m64 den = evaluate_polynomial(Q, x);
    return num / den;
  }
};

// The three forms on the reduced argument: set A on [2, 3) with x = z - 2
// and prefix (z - 2)(z + 1); set B on (1, 1.5] with x = z - 1 and prefix
// (z - 1)(z - 2); set C on (1.5, 2) with x = 2 - z and prefix (z - 2)(z - 1).
const rational_form& set_a() {
  static const rational_form f{
      literals({"-0.180355685678449379109e-1", "0.25126649619989678683e-1", "0.494103151567532234274e-1",
                "0.172491608709613993966e-1", "-0.259453563205438108893e-3", "-0.541009869215204396339e-3",
                "-0.324588649825948492091e-4"}),
      literals({"0.1e1", "0.196202987197795200688e1", "0.148019669424231326694e1", "0.541391432071720958364e0",
                "0.988504251128010129477e-1", "0.82130967464889339326e-2", "0.224936291922115757597e-3",
                "-0.223352763208617092964e-6"}),
      literal("0.158963680267333984375")};
  return f;
}

const rational_form& set_b() {
  static const rational_form f{
      literals({"0.490622454069039543534e-1", "-0.969117530159521214579e-1", "-0.414983358359495381969e0",
                "-0.406567124211938417342e0", "-0.158413586390692192217e0", "-0.240149820648571559892e-1",
                "-0.100346687696279557415e-2"}),
      literals({"0.1e1", "0.302349829846463038743e1", "0.348739585360723852576e1", "0.191415588274426679201e1",
                "0.507137738614363510846e0", "0.577039722690451849648e-1", "0.195768102601107189171e-2"}),
      literal("0.52815341949462890625")};
  return f;
}

const rational_form& set_c() {
  static const rational_form f{
      literals({"-0.292329721830270012337e-1", "0.144216267757192309184e0", "-0.142440390738631274135e0",
                "0.542809694055053558157e-1", "-0.850535976868336437746e-2", "0.431171342679297331241e-3"}),
      literals({"0.1e1", "-0.150169356054485044494e1", "0.846973248876495016101e0", "-0.220095151814995745555e0",
                "0.25582797155975869989e-1", "-0.100666795539143372762e-2", "-0.827193521891290553639e-6"}),
      literal("0.452017307281494140625")};
  return f;
}

m64 lgamma_small_imp(m64 z, m64 zm1, m64 zm2) {
  const rational_form& A = set_a();
  const rational_form& B = set_b();
  const rational_form& C = set_c();
  m64 result = 0;
  if (zm1 == m64(0) || zm2 == m64(0)) return result;
  if (z > m64(2)) {
    if (z >= m64(3)) {
      do {
        z = z - m64(1);
        result = result + platform(logl, z);
      } while (z >= m64(3));
      zm2 = z - m64(2);
    }
    const m64 r = zm2 * (z + m64(1));
    const m64 R = A.correction(zm2);
    // The two products are summed first, then added to the reduction.
    const m64 ry = r * A.Y;
    const m64 rr = r * R;
    result = result + (ry + rr);
  } else {
    if (z < m64(1)) {
      result = result - platform(logl, z);
      zm2 = zm1;
      zm1 = z;
      z = z + m64(1);
    }
    if (z <= m64(1.5L)) {
      const m64 R = B.correction(zm1);
      const m64 prefix = zm1 * zm2;
      const m64 py = prefix * B.Y;
      const m64 pr = prefix * R;
      result = result + (py + pr);
    } else {
      const m64 r = zm2 * zm1;
      const m64 R = C.correction(-zm2);
      const m64 ry = r * C.Y;
      const m64 rr = r * R;
      result = result + (ry + rr);
    }
  }
  return result;
}

// Reports only the poles (EDOM); a NaN fails every test and takes the last region.
m64 lgamma_imp(m64 z, int& error) {
  using namespace gamma;
  m64 result = 0;
  if (z <= -root_epsilon()) {
    if (platform(floorl, z) == z) {
      error = EDOM;
      return m64(report_nan());
    }
    m64 t = sinpx(z);
    z = -z;
    if (t < m64(0)) t = -t;
    const m64 log_pi = platform(logl, pi());
    const m64 inner = lgamma_imp(z, error);
    result = log_pi - inner;
    result = result - platform(logl, t);
  } else if (z < root_epsilon()) {
    if (z == m64(0)) {
      error = EDOM;
      return m64(report_nan());
    }
    // Mended: the test is <= so that |z| = 2^-16384 = 1/LDBL_MAX, whose
    // reciprocal overflows, also takes -log|z|.
    if (abs(z) <= m64(1) / max_value()) {
      result = -platform(logl, abs(z));
    } else {
      const m64 recip = m64(1) / z;
      result = platform(logl, abs(recip - euler()));
    }
  } else if (z < m64(15)) {
    const m64 zm1 = z - m64(1);
    const m64 zm2 = z - m64(2);
    result = lgamma_small_imp(z, zm1, zm2);
  } else if (z < m64(100)) {
    int unused = 0;  // Gamma does not overflow below 100
    result = platform(logl, gamma_imp(z, unused));
  } else {
    const m64 zgh = (z + lanczos_g()) - m64(0.5L);
    result = platform(logl, zgh) - m64(1);
    result = result * (z - m64(0.5L));
    result = result + platform(logl, lanczos_sum_expG_scaled(z));
  }
  return result;
}

}  // namespace

outcome lgamma_model(long double x) {
  int error = 0;
  const m64 v = lgamma_imp(m64(x), error);
  return checked_narrowing_cast(v, error);
}

}  // namespace kestrix_model
