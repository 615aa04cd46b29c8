// The coefficient tables and constants against their source.
//
// This file is compiled with KESTRIX_MATH_RECORD_COEFFICIENTS, so
// make_big_value reports each (value, text) pair as a table is built, with
// the header and line that wrote it; it then builds every table by evaluating
// each family at the arguments its load-time initializer uses. Two checks:
// each value is the extended value nearest its own decimal text (the
// compiler's reading of the initializer), and each value is what the digits
// of coefficient_digits.tsv, an independent copy of the method's decimal
// digits, give when rounded once to 64 bits. The first cannot see a changed
// digit; the second sees any change of the stored value.
#include <gtest/gtest.h>
#include <kestrix/math/constants/constants.hpp>
#include <kestrix/math/special_functions/erf.hpp>
#include <kestrix/math/special_functions/expm1.hpp>
#include <kestrix/math/special_functions/gamma/factorials.hpp>
#include <kestrix/math/special_functions/gamma/lanczos.hpp>
#include <kestrix/math/special_functions/gamma/lgamma.hpp>
#include <kestrix/math/tools/big_constant.hpp>
#include <kestrix/math/tools/precision.hpp>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/bits.hpp"
#include "../support/oracle.hpp"

namespace {
struct recorded_coefficient {
  long double value;
  std::string text, file;
  int line;
};

std::vector<recorded_coefficient>& recorded() {
  static std::vector<recorded_coefficient> v;
  return v;
}
}  // namespace

namespace kestrix {
namespace math {
namespace tools {
void record_coefficient(long double value, const char* text, const char* file, int line) {
  recorded().push_back({value, text, file, line});
}
}  // namespace tools
}  // namespace math
}  // namespace kestrix

namespace kestrix_test {
namespace {

// Each family appends the calls that build all its tables.
void build_all_tables() {
  static const long double probe[2] = {KESTRIX_MATH_BIG_CONSTANT(long double, 0.1),
                                       KESTRIX_MATH_BIG_CONSTANT(long double, 1.0000000000000000000542101086242752217)};
  (void)probe;
  // expm1: n and d; erf: c, then P and Q of each interval.
  kestrix::math::expm1(0.5L, kestrix::math::policies::normalised_policy());
  for (long double z : {1e-12L, 0.25L, 1.25L, 2.25L, 4.25L, 5.25L})
    kestrix::math::erf(z, kestrix::math::policies::normalised_policy());
  // Lanczos: the four sums; lgamma_small: P and Q of its three intervals.
  kestrix::math::lanczos::lanczos17m64::lanczos_sum(1.0L);
  kestrix::math::lanczos::lanczos17m64::lanczos_sum_expG_scaled(1.0L);
  kestrix::math::lanczos::lanczos17m64::lanczos_sum_near_1(1.0L);
  kestrix::math::lanczos::lanczos17m64::lanczos_sum_near_2(1.0L);
  for (long double z : {2.5L, 1.25L, 1.75L}) kestrix::math::lgamma(z, kestrix::math::policies::normalised_policy());
}

TEST(coefficients, each_is_the_extended_value_nearest_its_text) {
  build_all_tables();
  ASSERT_FALSE(recorded().empty());
  for (const auto& c : recorded()) EXPECT_BITS(c.value, parse_nearest(c.text.c_str())) << c.text;
  std::printf("[ measured ] %zu coefficients checked\n", recorded().size());
}

// One line of coefficient_digits.tsv.
struct digit_row {
  std::string where, table, digits;
  int index = 0, line = 0;
};

std::vector<digit_row> read_digits() {
  std::vector<digit_row> rows;
  std::ifstream in(KESTRIX_COEFFICIENT_DIGITS);
  EXPECT_TRUE(in.good()) << "cannot read " << KESTRIX_COEFFICIENT_DIGITS;
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    if (text.empty() || text[0] == '#' || text.rfind("where\t", 0) == 0) continue;
    std::vector<std::string> f;
    std::stringstream s(text);
    for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
    if (f.size() != 4) {
      ADD_FAILURE() << "coefficient_digits.tsv:" << n << ": expected 4 tab-separated fields, got " << f.size();
      continue;
    }
    rows.push_back({f[0], f[1], f[3], std::stoi(f[2]), n});
  }
  return rows;
}

// The digits rounded once, to nearest, to the 64-bit format (all of them
// name normal values).
long double rounded_once(const std::string& digits) {
  mpfr_t v;
  mpfr_init2(v, 64);
  char* end = nullptr;
  mpfr_strtofr(v, digits.c_str(), &end, 10, MPFR_RNDN);
  EXPECT_TRUE(end != nullptr && *end == '\0') << "not a decimal number: " << digits;
  long double r = mpfr_get_ld(v, MPFR_RNDN);  // exact: 64 bits
  mpfr_clear(v);
  return r;
}

std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The tables built at run time: per header, its coefficients in the order
// of their lines, against the rows of that header in their order.
TEST(coefficients, each_table_holds_the_digits_of_its_method) {
  build_all_tables();
  const std::vector<digit_row> rows = read_digits();
  std::map<std::string, std::vector<const digit_row*>> want;
  for (const digit_row& r : rows)
    if (r.where != "scalar") want[r.where].push_back(&r);
  // A table reached from several instantiations is recorded once per
  // instantiation: keep one entry per line.
  std::map<std::string, std::map<int, const recorded_coefficient*>> have;
  for (const recorded_coefficient& c : recorded()) {
    if (c.file.find("include/kestrix/math/") == std::string::npos) continue;  // this file's own probe
    const recorded_coefficient*& slot = have[base_name(c.file)][c.line];
    if (slot) EXPECT_BITS(c.value, slot->value) << c.file << ":" << c.line << " differs between instantiations";
    slot = &c;
  }
  unsigned checked = 0;
  for (const auto& file : have) {
    auto w = want.find(file.first);
    if (w == want.end()) {
      ADD_FAILURE() << file.first << " builds " << file.second.size()
                    << " coefficients that coefficient_digits.tsv does not list";
      continue;
    }
    std::vector<const recorded_coefficient*> got;
    for (const auto& line : file.second) got.push_back(line.second);
    EXPECT_EQ(got.size(), w->second.size()) << file.first << " builds " << got.size() << " coefficients, "
                                             << "coefficient_digits.tsv lists " << w->second.size();
    for (std::size_t i = 0; i < std::min(got.size(), w->second.size()); ++i) {
      const digit_row& r = *w->second[i];
      const recorded_coefficient& c = *got[i];
      EXPECT_BITS(c.value, rounded_once(r.digits))
          << r.where << " " << r.table << "[" << r.index << "] (coefficient_digits.tsv:" << r.line << ", digits "
          << r.digits << "): the library's " << c.file << ":" << c.line << " holds " << c.text;
      ++checked;
    }
    want.erase(w);
  }
  for (const auto& w : want) ADD_FAILURE() << "no table of " << w.first << " was built: "
                                           << w.second.size() << " rows of coefficient_digits.tsv unchecked";
  std::printf("[ measured ] %u run-time coefficients against their digits\n", checked);
}

// Constants and plain-data tables, each through its own name.
TEST(coefficients, each_constant_holds_the_digits_of_its_method) {
  using namespace kestrix::math;
  typedef long double L;
  const std::map<std::string, std::function<L(int)>> scalars = {
      {"lanczos17m64::denom", [](int i) { return static_cast<L>(lanczos::lanczos17m64::denom[i]); }},
      {"lanczos17m64::g", [](int) { return static_cast<L>(lanczos::lanczos17m64::g()); }},
      {"max_value", [](int) { return tools::max_value<L>(); }},
      {"min_value", [](int) { return tools::min_value<L>(); }},
      {"epsilon", [](int) { return tools::epsilon<L>(); }},
      {"log_max_value", [](int) { return tools::log_max_value<L>(); }},
      {"root_epsilon", [](int) { return tools::root_epsilon<L>(); }},
      {"forth_root_epsilon", [](int) { return tools::forth_root_epsilon<L>(); }},
      {"get_epsilon<24>", [](int) { return policies::get_epsilon<L, 24>(); }},
      {"pi", [](int) { return constants::pi<L>(); }},
      {"euler", [](int) { return constants::euler<L>(); }},
      {"half", [](int) { return constants::half<L>(); }},
      {"ln_two", [](int) { return constants::ln_two<L>(); }},
  };
  std::map<std::string, int> seen;
  for (const digit_row& r : read_digits()) {
    if (r.where != "scalar") continue;
    auto s = scalars.find(r.table);
    if (s == scalars.end()) {
      ADD_FAILURE() << "coefficient_digits.tsv:" << r.line << ": no constant named " << r.table;
      continue;
    }
    ++seen[r.table];
    EXPECT_BITS(s->second(r.index), rounded_once(r.digits))
        << r.table << "[" << r.index << "] (coefficient_digits.tsv:" << r.line << ", digits " << r.digits << ")";
  }
  for (const auto& s : scalars) EXPECT_GT(seen[s.first], 0) << "coefficient_digits.tsv has no row for " << s.first;
  EXPECT_EQ(seen["lanczos17m64::denom"], 17);
}

// The largest long double not above a value computed at 256 bits.
long double largest_not_above(void (*value)(mpfr_ptr)) {
  mpfr_t x, r;
  mpfr_init2(x, working_precision);
  mpfr_init2(r, 64);
  value(x);
  mpfr_set(r, x, MPFR_RNDD);
  long double v = mpfr_get_ld(r, MPFR_RNDN);
  mpfr_clears(x, r, nullptr);
  return v;
}

// The constants defined by what they bound: each is computed here from its
// definition.
TEST(coefficients, each_limit_is_the_value_its_definition_gives) {
  // The last x with e^x <= LDBL_MAX: ln(LDBL_MAX) rounded down.
  EXPECT_BITS(kestrix::math::detail::expm1_max_arg, largest_not_above([](mpfr_ptr x) {
                mpfr_set_ld(x, LDBL_MAX, MPFR_RNDN);
                mpfr_log(x, x, MPFR_RNDN);
              }));
  // The last s with e^-s at or above half the smallest subnormal: 16446 ln 2
  // rounded down.
  EXPECT_BITS(kestrix::math::detail::erfc_exp_zero_above, largest_not_above([](mpfr_ptr x) {
                mpfr_const_log2(x, MPFR_RNDN);
                mpfr_mul_ui(x, x, 16446, MPFR_RNDN);
              }));
}

// Entry n of the factorial table is the integer n! rounded once to 64 bits.
TEST(coefficients, each_factorial_is_the_integer_rounded_once) {
  mpfr_t f;
  mpfr_init2(f, 64);
  for (unsigned n = 0; n <= 170; ++n) {
    mpfr_fac_ui(f, n, MPFR_RNDN);
    EXPECT_BITS(kestrix::math::unchecked_factorial<long double>(n), mpfr_get_ld(f, MPFR_RNDN)) << n << "!";
  }
  mpfr_clear(f);
}

}  // namespace
}  // namespace kestrix_test
