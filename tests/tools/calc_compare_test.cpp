// kestrix-calc --compare against MPFR, computed here on a path of its own:
// each function at 2000 bits, rounded to the bits the format has at the
// value's exponent (64, fewer in the subnormal range) with mpfr_prec_round,
// where the calculator lets MPFR round at 64 bits in the format's exponent
// range and subnormalizes. The exact column must be that value bit for bit,
// the library's and the platform's columns what the entry points return
// here, and each error figure |result - exact| / ulp(exact) to the printed
// three decimals. The exact functions are checked against values written
// from their definitions.
#include <gtest/gtest.h>
#include <kestrix/math.h>
#include <math.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t precision = 2000;

struct number {
  mpfr_t v;
  number() { mpfr_init2(v, precision); }
  ~number() { mpfr_clear(v); }
};

typedef int (*mpfr_fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
typedef int (*mpfr_fn2)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

int lgamma_of(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) {
  int sign;
  return mpfr_lgamma(r, &sign, x, m);
}

struct mpfr_case {
  const char* line;  // as given to --batch
  long double x, y;
  mpfr_fn f1;
  mpfr_fn2 f2;
  long double (*library)(long double);
  long double (*library2)(long double, long double);
  long double (*platform)(long double);
  long double (*platform2)(long double, long double);
};

// The binary80 value of a 2000-bit number: rounded to nearest at the
// precision the format has at its exponent; beyond LDBL_MAX an infinity.
long double to_binary80(mpfr_srcptr exact) {
  if (!mpfr_number_p(exact) || mpfr_zero_p(exact)) return mpfr_get_ld(exact, MPFR_RNDN);
  number r;
  mpfr_set(r.v, exact, MPFR_RNDN);
  // exact = f 2^e, f in [0.5, 1): below 2^-16381 the spacing stays 2^-16445.
  const long bits = mpfr_get_exp(exact) >= -16381 ? 64 : 64 - (-16381 - mpfr_get_exp(exact));
  if (bits < 1) {
    // At most half of 2^-16445 (or more than half: the smallest subnormal).
    number half;
    mpfr_set_ui_2exp(half.v, 1, -16446, MPFR_RNDN);
    const bool up = mpfr_cmpabs(exact, half.v) > 0;
    const long double v = up ? LDBL_TRUE_MIN : 0;
    return mpfr_signbit(exact) ? -v : v;
  }
  mpfr_prec_round(r.v, bits, MPFR_RNDN);
  if (mpfr_get_exp(r.v) > 16384) return mpfr_signbit(r.v) ? -HUGE_VALL : HUGE_VALL;
  return mpfr_get_ld(r.v, MPFR_RNDN);
}

double ulps(long double computed, mpfr_srcptr exact) {
  number d, u;
  mpfr_set_ld(d.v, computed, MPFR_RNDN);
  mpfr_sub(d.v, d.v, exact, MPFR_RNDN);
  long e = mpfr_get_exp(exact) - 1;  // 2^e <= |exact| < 2^(e+1)
  if (e < -16382) e = -16382;
  mpfr_set_ui_2exp(u.v, 1, e - 63, MPFR_RNDN);
  mpfr_div(d.v, d.v, u.v, MPFR_RNDN);
  return std::fabs(mpfr_get_d(d.v, MPFR_RNDN));
}

std::string bits_of(long double v) {
  unsigned long long m;
  unsigned short se;
  std::memcpy(&m, &v, 8);
  std::memcpy(&se, reinterpret_cast<const char*>(&v) + 8, 2);
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%04x:%016llx", se, m);
  return buf;
}

struct column {
  std::string bits;
  double ulps;
};

// The three columns of each line of `kestrix-calc --batch --compare
// --format bits`.
std::vector<std::vector<column>> run_calc(const std::vector<std::string>& lines) {
  // One file per test: ctest runs the tests of this binary side by side.
  const std::string input =
      ::testing::TempDir() + "calc_compare_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".in";
  FILE* in = std::fopen(input.c_str(), "w");
  for (const std::string& l : lines) std::fprintf(in, "%s\n", l.c_str());
  std::fclose(in);
  const std::string command = std::string(KESTRIX_CALC) + " --batch --compare --format bits < " + input;
  FILE* p = popen(command.c_str(), "r");
  std::vector<std::vector<column>> out;
  char buf[4096];
  const std::regex side(R"((0x[0-9a-f]{4}:[0-9a-f]{16}) ([0-9.]+|inf) ulp)");
  while (p && std::fgets(buf, sizeof buf, p)) {
    std::vector<column> row;
    const std::string line = buf;
    for (std::sregex_iterator i(line.begin(), line.end(), side), end; i != end; ++i)
      row.push_back({(*i)[1], (*i)[2] == "inf" ? HUGE_VAL : std::stod((*i)[2])});
    out.push_back(row);
  }
  EXPECT_EQ(pclose(p), 0);
  return out;
}

TEST(CalcCompare, ExactValueAndErrorsAgreeWithMpfr) {
  const std::vector<mpfr_case> cases = {
      {"erfc 3", 3, 0, mpfr_erfc, nullptr, kestrix_erfcl, nullptr, erfcl, nullptr},
      // A subnormal result: fewer bits than 64.
      {"erfc 106.5", 106.5L, 0, mpfr_erfc, nullptr, kestrix_erfcl, nullptr, erfcl, nullptr},
      {"erf -0.25", -0.25L, 0, mpfr_erf, nullptr, kestrix_erfl, nullptr, erfl, nullptr},
      {"tgamma -0.5", -0.5L, 0, mpfr_gamma, nullptr, kestrix_tgammal, nullptr, tgammal, nullptr},
      {"tgamma 170.5", 170.5L, 0, mpfr_gamma, nullptr, kestrix_tgammal, nullptr, tgammal, nullptr},
      {"tgamma -1760.5", -1760.5L, 0, mpfr_gamma, nullptr, kestrix_tgammal, nullptr, tgammal, nullptr},
      {"lgamma -2.5", -2.5L, 0, lgamma_of, nullptr, kestrix_lgammal, nullptr, lgammal, nullptr},
      {"lgamma 1e4900", 1e4900L, 0, lgamma_of, nullptr, kestrix_lgammal, nullptr, lgammal, nullptr},
      {"acosh 1.5", 1.5L, 0, mpfr_acosh, nullptr, kestrix_acoshl, nullptr, acoshl, nullptr},
      {"asinh 0x1p-16440", 0x1p-16440L, 0, mpfr_asinh, nullptr, kestrix_asinhl, nullptr, asinhl, nullptr},
      {"atanh 0.9", 0.9L, 0, mpfr_atanh, nullptr, kestrix_atanhl, nullptr, atanhl, nullptr},
      {"cbrt 2", 2, 0, mpfr_cbrt, nullptr, kestrix_cbrtl, nullptr, cbrtl, nullptr},
      {"expm1 1e-5", 1e-5L, 0, mpfr_expm1, nullptr, kestrix_expm1l, nullptr, expm1l, nullptr},
      {"log1p -0.5", -0.5L, 0, mpfr_log1p, nullptr, kestrix_log1pl, nullptr, log1pl, nullptr},
      {"hypot 1 1e-10", 1, 1e-10L, nullptr, mpfr_hypot, nullptr, kestrix_hypotl, nullptr, hypotl},
  };
  std::vector<std::string> lines;
  for (const mpfr_case& c : cases) lines.push_back(c.line);
  const auto rows = run_calc(lines);
  ASSERT_EQ(rows.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const mpfr_case& c = cases[i];
    SCOPED_TRACE(c.line);
    ASSERT_EQ(rows[i].size(), 3u);
    number x, y, exact;
    mpfr_set_ld(x.v, c.x, MPFR_RNDN);
    mpfr_set_ld(y.v, c.y, MPFR_RNDN);
    if (c.f1) c.f1(exact.v, x.v, MPFR_RNDN);
    else c.f2(exact.v, x.v, y.v, MPFR_RNDN);
    const long double want = to_binary80(exact.v);
    const long double library = c.library ? c.library(c.x) : c.library2(c.x, c.y);
    const long double platform = c.platform ? c.platform(c.x) : c.platform2(c.x, c.y);
    EXPECT_EQ(rows[i][0].bits, bits_of(library));
    EXPECT_EQ(rows[i][1].bits, bits_of(platform));
    EXPECT_EQ(rows[i][2].bits, bits_of(want));
    const long double values[] = {library, platform, want};
    for (int k = 0; k < 3; ++k) {
      if (std::isinf(values[k])) continue;  // checked below
      EXPECT_NEAR(rows[i][k].ulps, ulps(values[k], exact.v), 0.00051) << "column " << k;
    }
    EXPECT_LE(rows[i][2].ulps, 0.5);
  }
}

// Overflow: the exact value rounds to an infinity, and a computed infinity
// is then no error.
TEST(CalcCompare, OverflowIsAnInfinityWithoutError) {
  const auto rows = run_calc({"tgamma 1755.6", "hypot max max"});
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    for (const column& c : row) {
      EXPECT_EQ(c.bits, "0x7fff:8000000000000000");
      EXPECT_EQ(c.ulps, 0);
    }
  }
}

// The exact functions: the exact column is the value by definition.
TEST(CalcCompare, ExactFunctionsByDefinition) {
  struct exact_case {
    const char* line;
    long double want;
  } cases[] = {
      {"nextafter denorm_min 0", 0},
      {"nextafter 0 -1", -LDBL_TRUE_MIN},
      {"nextafter 1 0", 1 - 0x1p-64L},  // a power of two steps down by half a spacing
      {"nextafter 1 2", 1 + 0x1p-63L},
      {"nextafter min 0", LDBL_MIN - LDBL_TRUE_MIN},  // into the subnormals
      {"nextafter max inf", HUGE_VALL},
      {"nextafter -inf 0", -LDBL_MAX},
      {"nexttoward 0x1p-16381 0", 0x1p-16381L - LDBL_TRUE_MIN},
      {"trunc -2.5", -2},
      {"round -0.5", -1},
      {"round 0.49999999999999999995", 0},
      {"copysign 3 -0", -3},
      {"fmax 1 nan", 1},
      {"fmin -0 nan", -0.0L},
      {"gammasgn -0.5", -1},
      {"gammasgn -1.5", 1},
      {"gammasgn -0", -1},
      {"gammasgn inf", 1},
      {"cbrt -27", -3},
  };
  std::vector<std::string> lines;
  for (const exact_case& c : cases) lines.push_back(c.line);
  const auto rows = run_calc(lines);
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    ASSERT_EQ(rows[i].size(), std::string(cases[i].line).rfind("gammasgn", 0) == 0 ? 2u : 3u);
    EXPECT_EQ(rows[i].back().bits, bits_of(cases[i].want));
    EXPECT_EQ(rows[i].back().ulps, 0);
  }
}

}  // namespace
